/*
 * Runs the summary as a program of its own, through the modal loader.
 */
#include "stock/totalsbook/TotalsbookLoader.h"
#include "stock/ProgramMain.h"

int main(int argc, char **argv)
{
    using namespace stock;
    return RunStockProgram(argc, argv, totalsbook::kTitle, QueryProgram{totalsbook::ShowModalWindow});
}
