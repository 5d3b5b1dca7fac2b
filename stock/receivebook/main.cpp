/*
 * Starts the stock-in program, with ShowModalWindow as the bill window's opener.
 */
#include "stock/receivebook/ReceivebookLoader.h"
#include "stock/ProgramMain.h"

int main(int argc, char **argv)
{
    using namespace stock;
    return RunStockProgram(argc, argv, receivebook::kTitle, BillProgram{receivebook::ShowModalWindow});
}
