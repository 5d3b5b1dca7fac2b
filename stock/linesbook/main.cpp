/*
 * Starts the stock program with the detail window's title and modal loader.
 */
#include "stock/linesbook/LinesbookLoader.h"
#include "stock/ProgramMain.h"

int main(int argc, char **argv)
{
    using namespace stock;
    return RunStockProgram(argc, argv, linesbook::kTitle, QueryProgram{linesbook::ShowModalWindow});
}
