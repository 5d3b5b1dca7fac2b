#pragma once
#include <QString>

namespace tillora {

// The business options: one row of T_经营参数, read once at start-up.
struct TSysOptions {
    QString SysOpt_CompanyName;
    QString SysOpt_CompanyAddress;
    QString SysOpt_CompanyTel;
    bool SysOpt_CanYSLimit = false;
    int SysOpt_YSMoneyLimit = 0;
    bool SysOpt_CanPrintPayAcc = false;
    bool SysOpt_CanPrintMCPlusAcc = false;
    bool SysOpt_CanUsedReader = false;
    int SysOpt_ReaderType = 0;
    int SysOpt_ReaderPort = 0;
    QString SysOpt_ReadBaud;
    int SysOpt_MCPlusJF = 0;
    int SysOpt_DiscountLimit = 0;
    bool SysOpt_CanUsedStore = false;
    QString SysOpt_PriceMode;
    bool SysOpt_CanUsedSms = false;
};

} // namespace tillora
