#include "LevelsbookLoader.h"
#include "stock/ProgramMain.h"

int main(int argc, char **argv)
{
    return stock::RunStockProgram(argc, argv, levelsbook::kTitle, stock::LevelsProgram{levelsbook::ShowModalWindow});
}
