// The export table against the ordinals the reader library is known by, and
// the library's file version.
#include "tagrw32.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

namespace {

// Name and ordinal of every export.
const std::map<std::string, uint16_t> kExpected = {
    // Serial link and frame protocol
    {"rf_init", 3}, {"rf_exit", 4}, {"lib_ver", 59}, {"rf_comm_check", 60},
    {"set_host_check", 61}, {"set_host_485", 62}, {"hex_a", 64}, {"a_hex", 65},
    {"rf_get_datalen", 99},
    // Mifare Classic and Light cards
    {"rf_request", 6}, {"rf_request_std", 127}, {"rf_anticoll", 8}, {"rf_select", 7},
    {"rf_authentication", 11}, {"rf_authentication_key", 130}, {"rf_authentication_2", 47},
    {"rf_halt", 12}, {"rf_read", 17}, {"rf_write", 19}, {"rf_load_key", 9},
    {"rf_restore", 25}, {"rf_transfer", 26}, {"rf_decrement_transfer", 48}, {"rf_reset", 29},
    {"rf_card", 13}, {"rf_load_key_hex", 10}, {"Set_Reader_Mode", 78}, {"rf_read_hex", 18},
    {"rf_write_hex", 20}, {"rf_readval", 23}, {"rf_initval", 21}, {"rf_increment", 14},
    {"rf_decrement", 15}, {"rf_initval_ml", 22}, {"rf_readval_ml", 24},
    {"rf_decrement_ml", 16}, {"rf_changeb3", 27}, {"rf_get_snr", 79},
    {"rf_HL_authentication", 42}, {"rf_HL_read", 35}, {"rf_HL_readhex", 36},
    {"rf_HL_write", 37}, {"rf_HL_writehex", 38}, {"rf_HL_initval", 34},
    {"rf_HL_decrement", 33}, {"rf_HL_increment", 32}, {"rf_check_write", 43},
    {"rf_check_writehex", 44},
    // Reader peripherals and settings
    {"rf_beep", 41}, {"rf_get_status", 28}, {"rf_config", 5}, {"rf_set_control_bit", 31},
    {"rf_clr_control_bit", 30}, {"rf_setport", 49}, {"rf_getport", 50}, {"rf_gettime", 51},
    {"rf_settime", 53}, {"rf_setbright", 55}, {"rf_ctl_mode", 56}, {"rf_disp_mode", 57},
    {"rf_set_485", 63}, {"open_dev", 180}, {"close_dev", 181}, {"load_password", 182},
    {"set_work_mode", 160}, {"open_card", 161}, {"FNK_CheckCard", 162},
    {"FNK_PushCard", 163}, {"LCD_On", 164}, {"LCD_Off", 165}, {"LCD_Clear", 166},
    {"LCD_move_cursor", 167}, {"LCD_Line", 168}, {"FM24C16_Read", 169},
    {"FM24C16_Write", 170}, {"AT45DB161B_Read", 171}, {"AT45DB161B_Write", 172},
    {"Get_Keyboard", 173}, {"IO_Input_Control", 174}, {"IO_Output_Control", 175},
    {"rf_disp", 40}, {"rf_disp8", 39}, {"rf_srd_eeprom", 45}, {"rf_swr_eeprom", 46},
    {"rf_srd_snr", 58}, {"rf_gettimehex", 52}, {"rf_settimehex", 54},
    // DES
    {"rf_encrypt", 1}, {"rf_decrypt", 2},
    // Contact slots and CPU card
    {"rf_sam_rst", 72}, {"rf_sam_trn", 73}, {"rf_sam_off", 74}, {"rf_cpu_rst", 75},
    {"rf_cpu_trn", 76}, {"rf_sam_sel_rst", 128}, {"rf_sam_sel_trn", 129},
    {"rf_sam_sel_pps", 176}, {"rf_sam_sel_trans", 177},
    // Mifare PRO and ISO 14443-4
    {"mf2_protocol", 77}, {"rf_pro_rst", 69}, {"rf_pro_trn", 70}, {"rf_pro_halt", 71},
    {"rf_anticoll_level", 131}, {"rf_select_2", 132}, {"rf_desfile_ats", 133},
    {"rf_desfile_pps", 134}, {"rf_desfile_trn", 135}, {"SeekCard", 178},
    {"TCL_Command_PPS", 179}, {"des_op", 136},
    // Type B and dual-interface type B
    {"rf_select_protocal", 80}, {"rf_requestb", 81}, {"rf_attrib", 83}, {"rf_apdu_trn", 84},
    {"rf_haltb", 85}, {"rf_dual_requestb", 185}, {"rf_dual_attrib", 186},
    {"rf_dual_apdu_trn", 187},
    // AT88RF020
    {"at88rf020_read", 100}, {"at88rf020_write", 101}, {"at88rf020_lock", 102},
    {"at88rf020_check", 103}, {"at88rf020_deselect", 104}, {"at88rf020_count", 105},
    // SRIX4K
    {"srix4k_poll", 137}, {"srix4k_select", 138}, {"srix4k_completion", 139},
    {"srix4k_reset_to_inventory", 140}, {"srix4k_read", 141}, {"srix4k_write", 142},
    {"srix4k_getuid", 143},
    // AT080
    {"at080_request", 147}, {"at080_authen", 148}, {"at080_read", 149}, {"at080_write", 150},
    {"at080_write_val", 151}, {"at080_read_val", 152}, {"at080_decrement", 153},
    {"at080_increment", 154}, {"at080_common_decrement", 155}, {"at080_commit", 156},
    {"at080_halt", 157}, {"at080_write_key", 158}, {"at080_write_afi", 159},
    // EPC
    {"EPC_poll", 188}, {"EPC_write", 189}, {"EPC_write_password", 190}, {"EPC_destroy", 191},
    // I-CODE
    {"rf_icode_config", 86}, {"rf_icode_get_info", 87}, {"rf_icode_set_port", 88},
    {"rf_icode_get_port", 89}, {"rf_icode_anticoll", 90}, {"rf_icode_read", 91},
    {"rf_icode_read_unselected", 92}, {"rf_icode_write", 93}, {"rf_icode_halt", 94},
    {"rf_reset_quiet_bit", 95}, {"rf_eas", 96}, {"rf_get_timeslots", 98},
    {"rf_config_mode", 106},
    // ISO 15693
    {"rf_inventory", 108}, {"rf_select_uid", 109}, {"rf_reset_to_ready", 110},
    {"rf_stay_quiet", 111}, {"rf_get_sysinfo", 112}, {"rf_read_mulblock", 113},
    {"rf_write_mulblock", 114}, {"rf_lock_block", 115}, {"rf_write_AFI", 116},
    {"rf_write_DSFID", 117}, {"rf_lock_DSFID", 118}, {"rf_get_mulblock_security", 119},
    {"rf_lock_AFI", 120}, {"rf_inventory_read", 121}, {"rf_fast_inventory_read", 122},
    {"rf_set_EAS", 123}, {"rf_clear_EAS", 124}, {"rf_alarm_EAS", 125}, {"rf_lock_EAS", 126},
    {"rf_write_2_blocks", 144}, {"rf_lock_2_blocks", 145}, {"rf_write_single_block", 146},
};

// Ordinals that no function bears.
const std::set<uint16_t> kUnused = {66, 67, 68, 82, 97, 107, 183, 184};

// Callback for dl_iterate_phdr, which calls it for one loaded object after another and stops at
// the first nonzero return. It takes the name recorded in the library's dynamic section in memory;
// the path in dlpi_name only picks the object. `out` must point to a std::string, which is written
// only when a name is found, so a caller that starts with an empty string can tell failure by its
// staying empty.
int find_soname(dl_phdr_info *info, size_t, void *out)
{
    // A substring match, because the path may carry a directory in front and a version suffix
    // behind. Returning 0 lets the iteration go on to the next object.
    if (std::strstr(info->dlpi_name, "libtagrw32") == nullptr)
        return 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        if (info->dlpi_phdr[i].p_type != PT_DYNAMIC)
            continue;
        // p_vaddr is relative to where the object was loaded, so the load base must be added
        // before the segment can be read.
        const auto *dynamic =
            reinterpret_cast<const ElfW(Dyn) *>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
        const char *strings = nullptr;
        // Zero stands for "no such entry": offset 0 of an ELF string table is the empty string, so
        // no real name starts there.
        ElfW(Xword) soname = 0;
        // The entries come in no fixed order and the name is only an offset into the string table,
        // so both values are gathered before they are combined. DT_NULL ends the array, which
        // carries no length of its own.
        for (const ElfW(Dyn) *d = dynamic; d->d_tag != DT_NULL; ++d) {
            // The pointer is used as it stands, without the load base, which relies on the loader
            // having already relocated this entry in memory.
            if (d->d_tag == DT_STRTAB)
                strings = reinterpret_cast<const char *>(d->d_un.d_ptr);
            if (d->d_tag == DT_SONAME)
                soname = d->d_un.d_val;
        }
        if (strings != nullptr && soname != 0)
            *static_cast<std::string *>(out) = strings + soname;
        // The matching object has been read, so iteration ends here whether or not it held a name.
        return 1;
    }
    return 0;
}

}  // namespace

// Checks the table in both directions. The loop proves each entry right by itself: order, range,
// expected ordinal and the address the dynamic linker gives for the name. The sets filled on the
// way then prove that nothing is doubled or left out. A new export needs a line in kExpected, its
// ordinal taken out of kUnused if listed there, and the literal bounds and total here adjusted.
TEST(OrdinalTable, EveryExportWithItsOrdinalAndAddress)
{
    size_t count = 0;
    const tagrw32_export *table = tagrw32_export_table(&count);
    ASSERT_NE(table, nullptr);
    // 191 ordinals less the 8 unused ones make 183. A std::map silently drops a repeated key, so a
    // name entered twice in kExpected would show up here as a smaller size.
    ASSERT_EQ(kExpected.size(), 183u);
    EXPECT_EQ(count, kExpected.size());

    std::set<uint16_t> ordinals;
    std::set<std::string> names;
    // Starting below the lowest ordinal lets the first entry pass the same strict comparison as
    // the rest. After 3, for example, another 3 or a 2 fails, while 4 or 6 passes.
    uint16_t previous = 0;
    for (size_t i = 0; i < count; ++i) {
        const tagrw32_export &entry = table[i];
        // Adds the export's name to any failure reported in this pass of the loop.
        SCOPED_TRACE(entry.name);
        EXPECT_GT(entry.ordinal, previous) << "ascending and unique";
        previous = entry.ordinal;
        EXPECT_GE(entry.ordinal, 1);
        EXPECT_LE(entry.ordinal, 191);
        EXPECT_EQ(kUnused.count(entry.ordinal), 0u);
        const auto expected = kExpected.find(entry.name);
        // This must be an ASSERT, since the next line dereferences the iterator; an unknown name
        // therefore ends the whole test.
        ASSERT_NE(expected, kExpected.end());
        EXPECT_EQ(entry.ordinal, expected->second);
        // The table's address is the exported symbol of that name.
        EXPECT_EQ(reinterpret_cast<void *>(entry.address), dlsym(RTLD_DEFAULT, entry.name));
        ordinals.insert(entry.ordinal);
        names.insert(entry.name);
    }
    EXPECT_EQ(names.size(), count);
    // The sweep below compares two counts that are each 0 or 1 and must differ. Ordinal 66 passes
    // with 0 taken and 1 unused; a gap gives 0 and 0, and an unused ordinal that has been assigned
    // gives 1 and 1, so both fail.
    EXPECT_EQ(ordinals.size(), count);
    // Every ordinal from 1 to 191 but the unused ones is taken.
    for (uint16_t ordinal = 1; ordinal <= 191; ++ordinal)
        EXPECT_NE(ordinals.count(ordinal), kUnused.count(ordinal)) << ordinal;
}

// Looks up a small set of functions by ordinal instead of by name, as a program that imports by
// number would.
TEST(OrdinalTable, FrontDeskImportsArePresent)
{
    size_t count = 0;
    const tagrw32_export *table = tagrw32_export_table(&count);
    // Left non-const because the lookup below uses operator[], which inserts an empty string for
    // an absent ordinal. A missing export thus fails as a name mismatch, and the remaining ones
    // are still checked.
    std::map<uint16_t, std::string> by_ordinal;
    for (size_t i = 0; i < count; ++i)
        by_ordinal[table[i].ordinal] = table[i].name;
    const std::map<uint16_t, std::string> front_desk = {
        {3, "rf_init"}, {4, "rf_exit"}, {10, "rf_load_key_hex"}, {11, "rf_authentication"},
        {12, "rf_halt"}, {13, "rf_card"}, {17, "rf_read"}, {19, "rf_write"}, {41, "rf_beep"},
        {180, "open_dev"}, {181, "close_dev"}};
    for (const auto &[ordinal, name] : front_desk)
        EXPECT_EQ(by_ordinal[ordinal], name);
}

// Covers two separate version texts: the shared object's recorded name and the string that lib_ver
// writes.
TEST(OrdinalTable, LibraryCarriesItsVersion)
{
    std::string soname;
    dl_iterate_phdr(find_soname, &soname);
    EXPECT_EQ(soname, "libtagrw32.so.5.1.5.2");
    unsigned char text[32];
    // Filling the buffer with a nonzero pattern makes both the terminator and any write beyond it
    // visible.
    std::memset(text, 0xEE, sizeof text);
    EXPECT_EQ(lib_ver(text), RF_OK);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(text)), "RF###DRVSFT-V5.15S");
    // The text has 18 characters at indexes 0 to 17, so its terminator belongs at 18, and index 19
    // must still hold the fill byte.
    EXPECT_EQ(text[18], 0);
    EXPECT_EQ(text[19], 0xEE);
}
