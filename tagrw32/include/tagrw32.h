/* Tagrw32: driver library for the serial contactless card reader.
 *
 * Every command export sends one command frame to the reader, receives one
 * reply frame and returns an rf_status: 0 success, 1 to 255 the reader's own
 * status byte, negative values the library's port, protocol and argument
 * failures (RF_ERR_*). Outputs are written only after a reply with status 0.
 *
 * The library keeps its protocol state for the whole process and shares it
 * among all port handles. It starts no thread and takes no lock: callers
 * serialise their calls.
 */
#ifndef TAGRW32_H
#define TAGRW32_H

#include <stddef.h>
#include <stdint.h>

#if defined(TAGRW32_BUILDING)
#define TAGRW32_API __attribute__((visibility("default")))
#else
#define TAGRW32_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Results (rf_status). */
#define RF_OK                    0
#define RF_ERR_CONFIG_SEND     (-16)
#define RF_ERR_COMM            (-17)
#define RF_ERR_PORT_OPEN       (-32)
#define RF_ERR_PORT_GETSTATE   (-33)
#define RF_ERR_PORT_SETSTATE   (-34)
#define RF_ERR_PORT_CLOSE      (-35)
#define RF_ERR_PORT_BUSY       (-36)
#define RF_ERR_NO_HANDLE       (-37)
#define RF_ERR_PARAM           (-48)
#define RF_ERR_VALUE_FORMAT    (-49)
#define RF_ERR_VALUE_READ      (-64)
#define RF_ERR_WRITE_CHECK     (-65)
#define RF_ERR_VALUE_LOW       (-80)
#define RF_ERR_VALUE_MAX       (-81)
#define RF_ERR_VERIFY          (-82)
#define RF_ERR_ICODE_PORT      (-83)
#define RF_ERR_DESFIRE_PPS     (-84)
#define RF_ERR_DESFIRE_TRN     (-85)
#define RF_ERR_SRIX_SELECT     (-86)
#define RF_ERR_AT080_AUTHEN    (-87)
#define RF_ERR_AT080_WRITE_VAL (-88)
#define RF_ERR_AT080_DECREMENT (-89)
#define RF_ERR_AT080_COMMIT    (-90)
#define RF_ERR_AT080_HALT      (-91)
#define RF_ERR_AT080_INCREMENT (-92)
#define RF_ERR_AT080_WRITE_KEY (-93)
#define RF_ERR_AT080_WRITE_AFI (-94)
#define RF_ERR_TCL_PPS         (-95)
#define RF_ERR_PASSWORD        (-96)

/* Frame check modes (rf_comm_check, set_host_check). */
#define RF_CHECK_XOR   0x00
#define RF_CHECK_CRC16 0x01
#define RF_CHECK_CRC8  0x81

/* ---- Port, frame layer and conversions ---------------------------------- */

/* Opens COM<port+1> (index 0..31; any other index opens COM1). COM<n> is the
 * device named by the environment variable TAGRW32_COM<n>, else /dev/ttyS<n-1>.
 * Returns the port handle (never 0) or RF_ERR_PORT_*. */
TAGRW32_API int32_t rf_init(int16_t port, uint32_t baud);
TAGRW32_API int32_t rf_exit(int32_t icdev);
TAGRW32_API int16_t lib_ver(unsigned char *buff);
TAGRW32_API int16_t rf_comm_check(int32_t icdev, unsigned char mode);
TAGRW32_API int16_t set_host_check(unsigned char mode);
TAGRW32_API int16_t set_host_485(unsigned char flag);
TAGRW32_API int16_t hex_a(const unsigned char *hex, char *a, unsigned char len);
TAGRW32_API int16_t a_hex(const char *a, unsigned char *hex, unsigned char len);
TAGRW32_API unsigned char rf_get_datalen(void);

/* ---- Mifare Classic and Light cards -------------------------------------- */

TAGRW32_API int16_t rf_request(int32_t icdev, unsigned char mode, uint16_t *tagtype);
TAGRW32_API int16_t rf_request_std(int32_t icdev, unsigned char mode, uint16_t *tagtype);
TAGRW32_API int16_t rf_anticoll(int32_t icdev, unsigned char bcnt, uint32_t *snr);
TAGRW32_API int16_t rf_select(int32_t icdev, uint32_t snr, unsigned char *size);
TAGRW32_API int16_t rf_card(int32_t icdev, unsigned char mode, uint32_t *snr);
TAGRW32_API int16_t rf_authentication(int32_t icdev, unsigned char mode, unsigned char secnr);
TAGRW32_API int16_t rf_authentication_key(int32_t icdev, unsigned char mode, unsigned char secnr,
                                          const unsigned char *key);
TAGRW32_API int16_t rf_authentication_2(int32_t icdev, unsigned char mode, unsigned char keynr,
                                        unsigned char adr);
TAGRW32_API int16_t rf_halt(int32_t icdev);
TAGRW32_API int16_t rf_read(int32_t icdev, unsigned char adr, unsigned char *data);
TAGRW32_API int16_t rf_read_hex(int32_t icdev, unsigned char adr, char *data);
TAGRW32_API int16_t rf_write(int32_t icdev, unsigned char adr, const unsigned char *data);
TAGRW32_API int16_t rf_write_hex(int32_t icdev, unsigned char adr, const char *data);
TAGRW32_API int16_t rf_load_key(int32_t icdev, unsigned char mode, unsigned char secnr,
                                const unsigned char *key);
TAGRW32_API int16_t rf_load_key_hex(int32_t icdev, unsigned char mode, unsigned char secnr,
                                    const char *key);
TAGRW32_API uint32_t Set_Reader_Mode(uint32_t mode);
TAGRW32_API int16_t rf_initval(int32_t icdev, unsigned char adr, uint32_t value);
TAGRW32_API int16_t rf_readval(int32_t icdev, unsigned char adr, uint32_t *value);
TAGRW32_API int16_t rf_increment(int32_t icdev, unsigned char adr, uint32_t value);
TAGRW32_API int16_t rf_decrement(int32_t icdev, unsigned char adr, uint32_t value);
TAGRW32_API int16_t rf_decrement_transfer(int32_t icdev, unsigned char adr, uint32_t value);
TAGRW32_API int16_t rf_restore(int32_t icdev, unsigned char adr);
TAGRW32_API int16_t rf_transfer(int32_t icdev, unsigned char adr);
TAGRW32_API int16_t rf_initval_ml(int32_t icdev, uint16_t value);
TAGRW32_API int16_t rf_readval_ml(int32_t icdev, uint16_t *value);
TAGRW32_API int16_t rf_decrement_ml(int32_t icdev, uint16_t value);
TAGRW32_API int16_t rf_reset(int32_t icdev, uint16_t msec);
TAGRW32_API int16_t rf_changeb3(int32_t icdev, unsigned char secnr, const unsigned char *keya,
                                unsigned char b0, unsigned char b1, unsigned char b2,
                                unsigned char b3, unsigned char bk, const unsigned char *keyb);
TAGRW32_API int16_t rf_get_snr(int32_t icdev, unsigned char *snr);
TAGRW32_API int16_t rf_HL_authentication(int32_t icdev, unsigned char mode, uint32_t snr,
                                         unsigned char authmode, unsigned char secnr);
TAGRW32_API int16_t rf_HL_read(int32_t icdev, unsigned char mode, unsigned char adr, uint32_t snr,
                               unsigned char *data, uint32_t *nsnr);
TAGRW32_API int16_t rf_HL_readhex(int32_t icdev, unsigned char mode, unsigned char adr,
                                  uint32_t snr, char *data, uint32_t *nsnr);
TAGRW32_API int16_t rf_HL_write(int32_t icdev, unsigned char mode, unsigned char adr,
                                uint32_t *snr, const unsigned char *data);
TAGRW32_API int16_t rf_HL_writehex(int32_t icdev, unsigned char mode, unsigned char adr,
                                   uint32_t *snr, const char *data);
TAGRW32_API int16_t rf_HL_initval(int32_t icdev, unsigned char mode, unsigned char secnr,
                                  uint32_t value, uint32_t *snr);
TAGRW32_API int16_t rf_HL_decrement(int32_t icdev, unsigned char mode, unsigned char secnr,
                                    uint32_t value, uint32_t snr, uint32_t *nvalue,
                                    uint32_t *nsnr);
TAGRW32_API int16_t rf_HL_increment(int32_t icdev, unsigned char mode, unsigned char secnr,
                                    uint32_t value, uint32_t snr, uint32_t *nvalue,
                                    uint32_t *nsnr);
TAGRW32_API int16_t rf_check_write(int32_t icdev, uint32_t snr, unsigned char authmode,
                                   unsigned char adr, const unsigned char *data);
TAGRW32_API int16_t rf_check_writehex(int32_t icdev, uint32_t snr, unsigned char authmode,
                                      unsigned char adr, const char *data);

/* ---- Reader peripherals and settings ------------------------------------- */

TAGRW32_API int16_t rf_beep(int32_t icdev, uint16_t msec);
TAGRW32_API int16_t rf_get_status(int32_t icdev, unsigned char *status);
TAGRW32_API int16_t rf_config(int32_t icdev, unsigned char mode, unsigned char baud);
TAGRW32_API int16_t rf_set_control_bit(int32_t icdev, unsigned char bit);
TAGRW32_API int16_t rf_clr_control_bit(int32_t icdev, unsigned char bit);
TAGRW32_API int16_t rf_setport(int32_t icdev, unsigned char value);
TAGRW32_API int16_t rf_getport(int32_t icdev, unsigned char *value);
TAGRW32_API int16_t rf_gettime(int32_t icdev, unsigned char *time);
TAGRW32_API int16_t rf_gettimehex(int32_t icdev, char *time);
TAGRW32_API int16_t rf_settime(int32_t icdev, const unsigned char *time);
TAGRW32_API int16_t rf_settimehex(int32_t icdev, const char *time);
TAGRW32_API int16_t rf_setbright(int32_t icdev, unsigned char value);
TAGRW32_API int16_t rf_ctl_mode(int32_t icdev, unsigned char value);
TAGRW32_API int16_t rf_disp_mode(int32_t icdev, unsigned char value);
TAGRW32_API int16_t rf_set_485(int32_t icdev, unsigned char value);
TAGRW32_API int16_t rf_disp(int32_t icdev, unsigned char point, uint16_t number);
TAGRW32_API int16_t rf_disp8(int32_t icdev, uint16_t count, unsigned char *codes);
TAGRW32_API int16_t rf_srd_eeprom(int32_t icdev, int16_t address, int16_t count,
                                  unsigned char *data);
TAGRW32_API int16_t rf_swr_eeprom(int32_t icdev, int16_t address, int16_t count,
                                  const unsigned char *data);
TAGRW32_API int16_t rf_srd_snr(int32_t icdev, int16_t count, unsigned char *data);
TAGRW32_API int16_t open_dev(int32_t icdev, const unsigned char *password);
TAGRW32_API int16_t close_dev(int32_t icdev, const unsigned char *password);
TAGRW32_API int16_t load_password(int32_t icdev, unsigned char which,
                                  const unsigned char *password);
TAGRW32_API int16_t set_work_mode(int32_t icdev, unsigned char mode);
TAGRW32_API int16_t open_card(int32_t icdev, unsigned char *value, uint32_t *number);
TAGRW32_API int16_t FNK_CheckCard(int32_t icdev, unsigned char *state);
TAGRW32_API int16_t FNK_PushCard(int32_t icdev);
TAGRW32_API int16_t LCD_On(int32_t icdev);
TAGRW32_API int16_t LCD_Off(int32_t icdev);
TAGRW32_API int16_t LCD_Clear(int32_t icdev);
TAGRW32_API int16_t LCD_move_cursor(int32_t icdev, unsigned char position);
TAGRW32_API int16_t LCD_Line(int32_t icdev, unsigned char line, unsigned char column,
                             unsigned char count, const unsigned char *text);
TAGRW32_API int16_t FM24C16_Read(int32_t icdev, uint16_t address, unsigned char count,
                                 unsigned char *data);
TAGRW32_API int16_t FM24C16_Write(int32_t icdev, uint16_t address, unsigned char count,
                                  const unsigned char *data);
TAGRW32_API int16_t AT45DB161B_Read(int32_t icdev, uint32_t address, uint16_t count,
                                    unsigned char *data);
TAGRW32_API int16_t AT45DB161B_Write(int32_t icdev, uint32_t address, uint16_t count,
                                     const unsigned char *data);
TAGRW32_API int16_t Get_Keyboard(int32_t icdev, uint16_t *key);
TAGRW32_API int16_t IO_Input_Control(int32_t icdev, unsigned char *value);
TAGRW32_API int16_t IO_Output_Control(int32_t icdev, unsigned char value);

/* ---- Ordinal table -------------------------------------------------------- */

/* One export with its ordinal; ELF has no ordinals, so the library lists them. */
typedef struct tagrw32_export {
    uint16_t ordinal;
    const char *name;
    void (*address)(void);
} tagrw32_export;

/* The table of exports in ascending ordinal order; *count receives its length. */
TAGRW32_API const tagrw32_export *tagrw32_export_table(size_t *count);

#ifdef __cplusplus
}
#endif

#endif /* TAGRW32_H */
