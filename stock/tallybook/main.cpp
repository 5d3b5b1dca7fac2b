#include "TallybookLoader.h"
#include "stock/ProgramMain.h"

int main(int argc, char **argv)
{
    return stock::RunStockProgram(argc, argv, tallybook::kTitle, stock::BillProgram{tallybook::ShowModalWindow});
}
