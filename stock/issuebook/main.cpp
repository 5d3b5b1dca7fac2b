#include "IssuebookLoader.h"
#include "stock/ProgramMain.h"

int main(int argc, char **argv)
{
    return stock::RunStockProgram(argc, argv, issuebook::kTitle, stock::BillProgram{issuebook::ShowModalWindow});
}
