/*
 * Starts the stock-out bill program with its title and modal loader.
 */
#include "stock/issuebook/IssuebookLoader.h"
#include "stock/ProgramMain.h"

int main(int argc, char **argv)
{
    using namespace stock;
    return RunStockProgram(argc, argv, issuebook::kTitle, BillProgram{issuebook::ShowModalWindow});
}
