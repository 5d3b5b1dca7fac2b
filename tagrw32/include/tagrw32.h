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

/* ---- DES, computed in the library ---------------------------------------- */

/* DES (FIPS 46) in ECB mode over len bytes, the last block completed with
 * zeros: output receives ceil(len / 8) * 8 bytes. The input is staged before
 * any output is written, so input and output may be one buffer. len above
 * 8000 is refused with RF_ERR_PARAM and nothing written. */
TAGRW32_API int16_t rf_encrypt(const unsigned char *key, const unsigned char *input, uint16_t len,
                               unsigned char *output);
TAGRW32_API int16_t rf_decrypt(const unsigned char *key, const unsigned char *input, uint16_t len,
                               unsigned char *output);

/* ---- Further card families and transparent channels ----------------------
 * Buffers that receive a reply as it comes (answers to reset, exchange
 * responses, ATS, answers) must hold 155 bytes, the largest reply data. */

/* Security modules in the contact slots and a contact CPU card. An exchange
 * sends apdu[0], apdu[1], apdu[2] and the apdu[2] bytes after them. */
TAGRW32_API int16_t rf_sam_rst(int32_t icdev, unsigned char baud, unsigned char *answer);
TAGRW32_API int16_t rf_sam_trn(int32_t icdev, const unsigned char *apdu, unsigned char *response);
TAGRW32_API int16_t rf_sam_off(int32_t icdev);
TAGRW32_API int16_t rf_cpu_rst(int32_t icdev, unsigned char baud, unsigned char *answer);
TAGRW32_API int16_t rf_cpu_trn(int32_t icdev, const unsigned char *apdu, unsigned char *response);
TAGRW32_API int16_t rf_sam_sel_rst(int32_t icdev, unsigned char slot, unsigned char baud,
                                   unsigned char *answer);
TAGRW32_API int16_t rf_sam_sel_trn(int32_t icdev, unsigned char slot, const unsigned char *apdu,
                                   unsigned char *response);
TAGRW32_API int16_t rf_sam_sel_pps(int32_t icdev, unsigned char slot, const unsigned char *pps);
/* response receives response_len bytes: the reply's, then zeros. */
TAGRW32_API int16_t rf_sam_sel_trans(int32_t icdev, unsigned char slot, const unsigned char *data,
                                     unsigned char count, unsigned char *response,
                                     unsigned char response_len);

/* Mifare PRO and ISO 14443-4 cards. rf_desfile_ats remembers the CID for
 * the PPS that follows (RF_ERR_DESFIRE_PPS when the answer is not 0xD0 with
 * it); rf_desfile_trn wants the first byte echoed (RF_ERR_DESFIRE_TRN). */
TAGRW32_API int16_t mf2_protocol(int32_t icdev, uint16_t parameter, unsigned char count,
                                 const unsigned char *data);
TAGRW32_API int16_t rf_pro_rst(int32_t icdev, unsigned char *answer);
TAGRW32_API int16_t rf_pro_trn(int32_t icdev, const unsigned char *frame, unsigned char *response);
TAGRW32_API int16_t rf_pro_halt(int32_t icdev);
TAGRW32_API int16_t rf_anticoll_level(int32_t icdev, unsigned char level, unsigned char *serial);
TAGRW32_API int16_t rf_select_2(int32_t icdev, const unsigned char *serial, unsigned char *answer);
TAGRW32_API int16_t rf_desfile_ats(int32_t icdev, unsigned char cid, unsigned char *ats);
TAGRW32_API int16_t rf_desfile_pps(int32_t icdev, unsigned char value);
TAGRW32_API int16_t rf_desfile_trn(int32_t icdev, unsigned char first, const unsigned char *data,
                                   unsigned char count, unsigned char *response,
                                   unsigned char *response_len);
TAGRW32_API int16_t SeekCard(int32_t icdev, unsigned char *value);
TAGRW32_API int16_t TCL_Command_PPS(int32_t icdev, unsigned char value);
/* The reader's DES command on one 8-byte block; mode is not used. */
TAGRW32_API int16_t des_op(int32_t icdev, unsigned char mode, const unsigned char *input,
                           unsigned char *output);

/* ISO 14443 type B and dual-interface type B. */
TAGRW32_API int16_t rf_select_protocal(int32_t icdev, unsigned char protocol);
TAGRW32_API int16_t rf_requestb(int32_t icdev, unsigned char a, unsigned char b, unsigned char c,
                                unsigned char *answer);
TAGRW32_API int16_t rf_attrib(int32_t icdev, uint32_t pupi, unsigned char p4, unsigned char p1,
                              unsigned char p2, unsigned char p3);
TAGRW32_API int16_t rf_apdu_trn(int32_t icdev, unsigned char h0, unsigned char h1,
                                unsigned char h2, unsigned char count, const unsigned char *data,
                                unsigned char *response);
TAGRW32_API int16_t rf_haltb(int32_t icdev, uint32_t pupi);
TAGRW32_API int16_t rf_dual_requestb(int32_t icdev, unsigned char value, uint32_t *answer);
TAGRW32_API int16_t rf_dual_attrib(int32_t icdev);
TAGRW32_API int16_t rf_dual_apdu_trn(int32_t icdev, unsigned char count, const unsigned char *data,
                                     unsigned char *response_len, unsigned char *response);

/* AT88RF020 memory tags, through the type B exchange. An answer that does not
 * echo the opcode gives RF_ERR_COMM; a tag status is returned as 1 to 255. */
TAGRW32_API int16_t at88rf020_read(int32_t icdev, unsigned char block, unsigned char b,
                                   unsigned char *data);
TAGRW32_API int16_t at88rf020_write(int32_t icdev, unsigned char block, unsigned char b,
                                    const unsigned char *data);
TAGRW32_API int16_t at88rf020_lock(int32_t icdev, unsigned char block, const unsigned char *lock);
TAGRW32_API int16_t at88rf020_check(int32_t icdev, unsigned char block,
                                    const unsigned char *password);
TAGRW32_API int16_t at88rf020_deselect(int32_t icdev, unsigned char block);
TAGRW32_API int16_t at88rf020_count(int32_t icdev, unsigned char block,
                                    const unsigned char *count);

/* SRIX4K tags. */
TAGRW32_API int16_t srix4k_poll(int32_t icdev, unsigned char *chip_id);
TAGRW32_API int16_t srix4k_select(int32_t icdev, unsigned char chip_id);
TAGRW32_API int16_t srix4k_completion(int32_t icdev);
TAGRW32_API int16_t srix4k_reset_to_inventory(int32_t icdev);
TAGRW32_API int16_t srix4k_read(int32_t icdev, unsigned char block, unsigned char *data);
TAGRW32_API int16_t srix4k_write(int32_t icdev, unsigned char block, const unsigned char *data);
TAGRW32_API int16_t srix4k_getuid(int32_t icdev, unsigned char *uid);

/* AT080 tags. Commands that change the tag want their command byte echoed
 * (RF_ERR_AT080_*, RF_ERR_WRITE_CHECK for a block write). */
TAGRW32_API int16_t at080_request(int32_t icdev, unsigned char *out);
TAGRW32_API int16_t at080_authen(int32_t icdev, uint16_t a, unsigned char b,
                                 const unsigned char *data);
TAGRW32_API int16_t at080_read(int32_t icdev, unsigned char block, unsigned char *data);
TAGRW32_API int16_t at080_write(int32_t icdev, unsigned char block, const unsigned char *data);
TAGRW32_API int16_t at080_write_val(int32_t icdev, unsigned char a, unsigned char b,
                                    const unsigned char *value);
TAGRW32_API int16_t at080_read_val(int32_t icdev, unsigned char a, unsigned char b,
                                   unsigned char *value);
TAGRW32_API int16_t at080_decrement(int32_t icdev, unsigned char a, unsigned char b,
                                    const unsigned char *value);
TAGRW32_API int16_t at080_increment(int32_t icdev, unsigned char a, unsigned char b,
                                    const unsigned char *value);
TAGRW32_API int16_t at080_common_decrement(int32_t icdev, unsigned char a, unsigned char b,
                                           const unsigned char *value, unsigned char *result);
TAGRW32_API int16_t at080_commit(int32_t icdev);
TAGRW32_API int16_t at080_halt(int32_t icdev);
TAGRW32_API int16_t at080_write_key(int32_t icdev, unsigned char keynr, const unsigned char *key);
TAGRW32_API int16_t at080_write_afi(int32_t icdev, uint16_t a, unsigned char b, unsigned char c);

/* EPC tags. */
TAGRW32_API int16_t EPC_poll(int32_t icdev, unsigned char mask_len, const unsigned char *mask,
                             unsigned char *result);
TAGRW32_API int16_t EPC_write(int32_t icdev, unsigned char value, unsigned char count,
                              const unsigned char *data);
TAGRW32_API int16_t EPC_write_password(int32_t icdev, const unsigned char *password);
TAGRW32_API int16_t EPC_destroy(int32_t icdev, const unsigned char *a, const unsigned char *b,
                                const unsigned char *c);

/* ---- I-CODE and ISO 15693 ------------------------------------------------
 * rf_icode_anticoll sets the process-wide time-slot count (index 0 to 7: 1, 4,
 * 8, ... 256 slots; 256 is kept as 0) by which the later I-CODE exports size
 * their requests and replies. Tag status and error codes come back as 1 to
 * 255. ISO 15693 flags: bit 0 select (AFI in an inventory), bit 1 addressed
 * (one slot in an inventory), bit 2 option; a UID is read only when bit 1 is
 * set. */
TAGRW32_API int16_t rf_icode_config(int32_t icdev, unsigned char a, unsigned char b);
TAGRW32_API int16_t rf_icode_get_info(int32_t icdev, unsigned char *info);
TAGRW32_API int16_t rf_icode_set_port(int32_t icdev, unsigned char port);
TAGRW32_API int16_t rf_icode_get_port(int32_t icdev, unsigned char *port);
TAGRW32_API int16_t rf_icode_read_unselected(int32_t icdev, unsigned char unused,
                                             unsigned char slot_index, unsigned char first,
                                             unsigned char count, unsigned char *data);
TAGRW32_API int16_t rf_icode_anticoll(int32_t icdev, unsigned char flag, unsigned char slot_index,
                                      unsigned char *data);
TAGRW32_API int16_t rf_icode_read(int32_t icdev, unsigned char first, unsigned char count,
                                  unsigned char *data);
/* slot_mask: one byte per eight time slots; answer receives at most 5 bytes. */
TAGRW32_API int16_t rf_icode_write(int32_t icdev, unsigned char flags, unsigned char block,
                                   const unsigned char *data, const unsigned char *slot_mask,
                                   unsigned char *answer);
TAGRW32_API int16_t rf_icode_halt(int32_t icdev, unsigned char value, const unsigned char *bytes,
                                  unsigned char *answer);
TAGRW32_API int16_t rf_reset_quiet_bit(int32_t icdev);
TAGRW32_API int16_t rf_eas(int32_t icdev, unsigned char *answer);
TAGRW32_API unsigned char rf_get_timeslots(void);
TAGRW32_API int16_t rf_config_mode(int32_t icdev, unsigned char type, unsigned char value);

/* rf_inventory out: a length byte, then DSFID and UID (9 bytes) per tag. */
TAGRW32_API int16_t rf_inventory(int32_t icdev, unsigned char flags, unsigned char afi,
                                 unsigned char *out);
TAGRW32_API int16_t rf_select_uid(int32_t icdev, const unsigned char *uid);
TAGRW32_API int16_t rf_reset_to_ready(int32_t icdev, unsigned char flags,
                                      const unsigned char *uid);
TAGRW32_API int16_t rf_stay_quiet(int32_t icdev, const unsigned char *uid);
TAGRW32_API int16_t rf_get_sysinfo(int32_t icdev, unsigned char flags, const unsigned char *uid,
                                   unsigned char *out);
/* out: a length byte, then the tag's flags byte and the blocks (each after its
 * security status with the option flag). */
TAGRW32_API int16_t rf_read_mulblock(int32_t icdev, unsigned char flags, unsigned char first,
                                     unsigned char count, const unsigned char *uid,
                                     unsigned char *out);
TAGRW32_API int16_t rf_write_mulblock(int32_t icdev, unsigned char flags, unsigned char first,
                                      unsigned char count, const unsigned char *uid,
                                      const unsigned char *data);
TAGRW32_API int16_t rf_lock_block(int32_t icdev, unsigned char flags, unsigned char block,
                                  const unsigned char *uid);
TAGRW32_API int16_t rf_write_AFI(int32_t icdev, unsigned char flags, unsigned char afi,
                                 const unsigned char *uid);
TAGRW32_API int16_t rf_write_DSFID(int32_t icdev, unsigned char flags, unsigned char dsfid,
                                   const unsigned char *uid);
TAGRW32_API int16_t rf_lock_DSFID(int32_t icdev, unsigned char flags, const unsigned char *uid);
TAGRW32_API int16_t rf_get_mulblock_security(int32_t icdev, unsigned char flags,
                                             unsigned char first, unsigned char count,
                                             const unsigned char *uid, unsigned char *out);
TAGRW32_API int16_t rf_lock_AFI(int32_t icdev, unsigned char flags, const unsigned char *uid);
/* out: a length byte, then the data of each tag found. count * 4 bytes per tag
 * (8 more with the option flag) beyond what one reply carries: RF_ERR_PARAM. */
TAGRW32_API int16_t rf_inventory_read(int32_t icdev, unsigned char flags, unsigned char afi,
                                      unsigned char first, unsigned char count,
                                      unsigned char *out);
TAGRW32_API int16_t rf_fast_inventory_read(int32_t icdev, unsigned char flags, unsigned char afi,
                                           unsigned char first, unsigned char count,
                                           unsigned char *out);
TAGRW32_API int16_t rf_set_EAS(int32_t icdev, unsigned char flags);
TAGRW32_API int16_t rf_clear_EAS(int32_t icdev, unsigned char flags);
TAGRW32_API int16_t rf_alarm_EAS(int32_t icdev, unsigned char flags, unsigned char *out);
TAGRW32_API int16_t rf_lock_EAS(int32_t icdev, unsigned char flags);
TAGRW32_API int16_t rf_write_2_blocks(int32_t icdev, unsigned char flags, unsigned char first,
                                      const unsigned char *uid, const unsigned char *data);
TAGRW32_API int16_t rf_lock_2_blocks(int32_t icdev, unsigned char flags, unsigned char block,
                                     const unsigned char *uid);
/* Writes one block and reads it back: RF_ERR_WRITE_CHECK when it differs. */
TAGRW32_API int16_t rf_write_single_block(int32_t icdev, unsigned char flags, unsigned char block,
                                          const unsigned char *uid, const unsigned char *data);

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
