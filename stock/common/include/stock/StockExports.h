#pragma once
/*
 * Exported functions of the stock programs (Issuebook, Receivebook, Tallybook,
 * Totalsbook, Linesbook, Levelsbook), for a host that embeds a stock window.
 *
 * Each program exports these names with C linkage in its dynamic symbol table
 * (`nm -D --defined-only Issuebook`). The Linux loader does not load an
 * executable as a library, so a host embeds a program by linking its object
 * library (CMake targets issuebook_unit, receivebook_unit, ...; each brings the
 * program's windows, the stock/common library and these functions) and
 * calling the functions directly from its window thread, after it has created
 * its QApplication, called stock::InitShareUnit() and created stock::SysData
 * (see stock/SysDataModule.h). A host may set stock::HostForm
 * (stock/ExportUnit.h) to have the window placed in its ClientPanel; without it
 * the window opens as a plain top-level window.
 *
 * Strings: UTF-8, NUL-terminated. ErrMsg receives a pointer to a text owned by
 * the program, valid until the next call of an exported function; empty when
 * the window opened. The calling convention is the platform's C convention.
 *
 * Exports (their ordinal numbers in brackets, the numbers hosts call them by;
 *          ELF has no ordinals, so hosts call them by name):
 *   UserParameter (1 and 2)  all six programs    no effect
 *   LoadBillImport (3)       all six programs    no effect
 *   LoadBillExport (4)       Issuebook           stock-out window, modal
 *   LoadBillTallybook (4)    Tallybook           stock-take window, modeless
 *   LoadTotalsbook (4)       Totalsbook          movement summary window, modeless
 *   LoadLinesbook (4)        Linesbook           movement detail window, modeless
 *   LoadLevelsbook (4)       Levelsbook          stock level window, modal
 * Receivebook exports no loader of its own.
 */
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define STOCK_EXPORT __attribute__((visibility("default"), used))

STOCK_EXPORT void UserParameter(int32_t Value, const char *Text1, const char *Text2, const char *Text3);
STOCK_EXPORT void LoadBillImport(int32_t Value1, int32_t Value2, int32_t Value3);

STOCK_EXPORT void LoadBillExport(const char **ErrMsg, int32_t BillType, int32_t Mode);
STOCK_EXPORT void LoadBillTallybook(const char **ErrMsg, int32_t BillType, int32_t Mode);
STOCK_EXPORT void LoadTotalsbook(const char **ErrMsg, const char *KuFangBM, int32_t ViewMode);
STOCK_EXPORT void LoadLinesbook(const char **ErrMsg, const char *KuFangBM, int32_t ViewMode);
STOCK_EXPORT void LoadLevelsbook(const char **ErrMsg, const char *KuFangBM);

#ifdef __cplusplus
}
#endif
