// The library's exports with their ordinals, in ascending ordinal order.
#include "tagrw32.h"

#include <iterator>

namespace {

// Function is deduced per export, so functions with different signatures all convert to the one
// pointer type the table stores. A caller must cast the pointer back to the function's real
// signature before calling it, because a call through the generic type is undefined behaviour.
template <typename Function>
void (*address_of(Function *function))(void)
{
    return reinterpret_cast<void (*)(void)>(function);
}

// Name text and address come from the same token, so the two cannot drift apart: EXPORT(3,
// rf_init) expands to {3, "rf_init", address_of(&rf_init)}.
#define EXPORT(ordinal, name) {ordinal, #name, address_of(&name)}

// Ordinals have gaps, for example 65 is followed by 78 and 175 by 180, so an ordinal cannot serve
// as an array index; rf_init has ordinal 3 but sits at index 0. Look entries up by their ordinal
// field, and put a new entry at its place in the ascending order.
const tagrw32_export kExports[] = {
    EXPORT(3, rf_init),
    EXPORT(4, rf_exit),
    EXPORT(5, rf_config),
    EXPORT(6, rf_request),
    EXPORT(7, rf_select),
    EXPORT(8, rf_anticoll),
    EXPORT(9, rf_load_key),
    EXPORT(10, rf_load_key_hex),
    EXPORT(11, rf_authentication),
    EXPORT(12, rf_halt),
    EXPORT(13, rf_card),
    EXPORT(14, rf_increment),
    EXPORT(15, rf_decrement),
    EXPORT(16, rf_decrement_ml),
    EXPORT(17, rf_read),
    EXPORT(18, rf_read_hex),
    EXPORT(19, rf_write),
    EXPORT(20, rf_write_hex),
    EXPORT(21, rf_initval),
    EXPORT(22, rf_initval_ml),
    EXPORT(23, rf_readval),
    EXPORT(24, rf_readval_ml),
    EXPORT(25, rf_restore),
    EXPORT(26, rf_transfer),
    EXPORT(27, rf_changeb3),
    EXPORT(28, rf_get_status),
    EXPORT(29, rf_reset),
    EXPORT(30, rf_clr_control_bit),
    EXPORT(31, rf_set_control_bit),
    EXPORT(32, rf_HL_increment),
    EXPORT(33, rf_HL_decrement),
    EXPORT(34, rf_HL_initval),
    EXPORT(35, rf_HL_read),
    EXPORT(36, rf_HL_readhex),
    EXPORT(37, rf_HL_write),
    EXPORT(38, rf_HL_writehex),
    EXPORT(39, rf_disp8),
    EXPORT(40, rf_disp),
    EXPORT(41, rf_beep),
    EXPORT(42, rf_HL_authentication),
    EXPORT(43, rf_check_write),
    EXPORT(44, rf_check_writehex),
    EXPORT(45, rf_srd_eeprom),
    EXPORT(46, rf_swr_eeprom),
    EXPORT(47, rf_authentication_2),
    EXPORT(48, rf_decrement_transfer),
    EXPORT(49, rf_setport),
    EXPORT(50, rf_getport),
    EXPORT(51, rf_gettime),
    EXPORT(52, rf_gettimehex),
    EXPORT(53, rf_settime),
    EXPORT(54, rf_settimehex),
    EXPORT(55, rf_setbright),
    EXPORT(56, rf_ctl_mode),
    EXPORT(57, rf_disp_mode),
    EXPORT(58, rf_srd_snr),
    EXPORT(59, lib_ver),
    EXPORT(60, rf_comm_check),
    EXPORT(61, set_host_check),
    EXPORT(62, set_host_485),
    EXPORT(63, rf_set_485),
    EXPORT(64, hex_a),
    EXPORT(65, a_hex),
    EXPORT(78, Set_Reader_Mode),
    EXPORT(79, rf_get_snr),
    EXPORT(99, rf_get_datalen),
    EXPORT(127, rf_request_std),
    EXPORT(130, rf_authentication_key),
    EXPORT(160, set_work_mode),
    EXPORT(161, open_card),
    EXPORT(162, FNK_CheckCard),
    EXPORT(163, FNK_PushCard),
    EXPORT(164, LCD_On),
    EXPORT(165, LCD_Off),
    EXPORT(166, LCD_Clear),
    EXPORT(167, LCD_move_cursor),
    EXPORT(168, LCD_Line),
    EXPORT(169, FM24C16_Read),
    EXPORT(170, FM24C16_Write),
    EXPORT(171, AT45DB161B_Read),
    EXPORT(172, AT45DB161B_Write),
    EXPORT(173, Get_Keyboard),
    EXPORT(174, IO_Input_Control),
    EXPORT(175, IO_Output_Control),
    EXPORT(180, open_dev),
    EXPORT(181, close_dev),
    EXPORT(182, load_password),
};

#undef EXPORT

}  // namespace

// Writes the entry count through the pointer without testing it, so count must not be null.
const tagrw32_export *tagrw32_export_table(size_t *count)
{
    *count = std::size(kExports);
    // The array has static storage: the pointer stays valid while the library is loaded, and the
    // caller must not free it.
    return kExports;
}
