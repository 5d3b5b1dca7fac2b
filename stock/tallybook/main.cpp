/*
 * Runs the stock-take bill as a program, with ShowModalWindow as its loader.
 */
#include "stock/tallybook/TallybookLoader.h"
#include "stock/ProgramMain.h"

int main(int argc, char **argv)
{
    using namespace stock;
    return RunStockProgram(argc, argv, tallybook::kTitle, BillProgram{tallybook::ShowModalWindow});
}
