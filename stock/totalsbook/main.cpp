#include "TotalsbookLoader.h"
#include "stock/ProgramMain.h"

int main(int argc, char **argv)
{
    return stock::RunStockProgram(argc, argv, totalsbook::kTitle, stock::QueryProgram{totalsbook::ShowModalWindow});
}
