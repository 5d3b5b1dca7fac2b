// The stored procedures, one line each: PATRONVAULT_PROCEDURE(name) where
// procedures/<name>.cpp defines db::ProcedureDef patronvault::proc::<name>().
// Included twice by Registry.cpp (declarations, then the table).
PATRONVAULT_PROCEDURE(usp_CreateSysOperateLog)
PATRONVAULT_PROCEDURE(usp_CreateAccount)
PATRONVAULT_PROCEDURE(usp_SysInitialize)
PATRONVAULT_PROCEDURE(sp_SR_GetSerialNo)
PATRONVAULT_PROCEDURE(usp_OrderDish)
PATRONVAULT_PROCEDURE(usp_CommitOrderDish)
PATRONVAULT_PROCEDURE(usp_Tillora_Comsume)
PATRONVAULT_PROCEDURE(KR_MemberSMS)
PATRONVAULT_PROCEDURE(usp_MC_PlusMoney)
PATRONVAULT_PROCEDURE(usp_MC_NewCard)
PATRONVAULT_PROCEDURE(usp_MC_ExchangePoints)
PATRONVAULT_PROCEDURE(KR_DemoSysInitialize)
PATRONVAULT_PROCEDURE(usp_GetWorkDay)
PATRONVAULT_PROCEDURE(usp_GetBalanceList)
PATRONVAULT_PROCEDURE(QX_000023)
PATRONVAULT_PROCEDURE(QX_000024)
