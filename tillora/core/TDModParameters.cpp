// The data module's business parameter operations: the row of T_经营参数 the parameters form edits.
#include "TDMod.h"

namespace tillora {

void TDMod::OpenSysPare()
{
    ADOTableSysPare.close(); // a fresh read: the form checks its save against it
    ADOTableSysPare.open();
    ADOTableSysPare.first();
}

} // namespace tillora
