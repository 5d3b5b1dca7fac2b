#pragma once
#include "TDMod.h"

namespace tillora {

// Sets up the data module's operator, rights, options and reader settings for
// a test without going through log-on and start-up. Only tests link it.
class TDModTestAccess {
public:
    static void setOperator(TDMod &dm, const QString &code, const QString &name) { dm.SetOperator(code, name); }
    static OperatorRights &rights(TDMod &dm) { return dm.m_rights; }
    static TSysOptions &options(TDMod &dm) { return dm.m_sysOptions; }
    static db::Dataset &query(TDMod &dm) { return dm.ADOQuery; }
    static db::Dataset &query1(TDMod &dm) { return dm.ADOQuery1; }
    static void setReaderType(TDMod &dm, int type) { dm.m_readerType = type; }
    static void setReaderPortIndex(TDMod &dm, int portIndex) { dm.m_readerPortIndex = portIndex; }
    static void setReaderBaud(TDMod &dm, int baud) { dm.m_readerBaud = baud; }
    // The database a server connection opens (each test has its own on the test server).
    static void setCatalog(TDMod &dm, const QString &catalog) { dm.m_catalog = catalog; }
};

} // namespace tillora
