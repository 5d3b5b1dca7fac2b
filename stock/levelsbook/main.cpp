/*
 * Starts the stock level program with its title and modal loader.
 */
#include "stock/levelsbook/LevelsbookLoader.h"
#include "stock/ProgramMain.h"

int main(int argc, char **argv)
{
    using namespace stock;
    return RunStockProgram(argc, argv, levelsbook::kTitle, LevelsProgram{levelsbook::ShowModalWindow});
}
