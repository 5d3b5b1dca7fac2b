#include "ReceivebookLoader.h"
#include "stock/ProgramMain.h"

int main(int argc, char **argv)
{
    return stock::RunStockProgram(argc, argv, receivebook::kTitle, stock::BillProgram{receivebook::ShowModalWindow});
}
