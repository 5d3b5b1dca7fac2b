#include "LinesbookLoader.h"
#include "stock/ProgramMain.h"

int main(int argc, char **argv)
{
    return stock::RunStockProgram(argc, argv, linesbook::kTitle, stock::QueryProgram{linesbook::ShowModalWindow});
}
