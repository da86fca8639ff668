/* An independent Modbus TCP master for the controller's tests, built on libmodbus.
 *
 *     libmodbus_client HOST PORT UNIT
 *
 * Prints one line per request: its name, the result of the call, then the values read or the
 * errno text of a refusal. */
#include <errno.h>
#include <modbus.h>
#include <stdio.h>
#include <stdlib.h>

static void fail_line(const char* name, int rc) {
    printf("%s %d %s\n", name, rc, errno == EMBXILVAL ? "illegal-value" : modbus_strerror(errno));
}

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    modbus_t* ctx = modbus_new_tcp(argv[1], atoi(argv[2]));
    if (ctx == NULL) return 1;
    modbus_set_slave(ctx, atoi(argv[3]));
    modbus_set_response_timeout(ctx, 3, 0);
    if (modbus_connect(ctx) == -1) {
        printf("connect failed\n");
        return 1;
    }
    uint16_t regs[8];
    int rc = modbus_read_registers(ctx, 0, 8, regs);
    if (rc == 8) printf("hr %d %u %u %u %u %u %u %u %u\n", rc, regs[0], regs[1], regs[2], regs[3],
                        regs[4], regs[5], regs[6], regs[7]);
    else fail_line("hr", rc);
    rc = modbus_write_register(ctx, 5, 4321);
    printf("w6 %d\n", rc);
    static uint8_t bits[1889];
    rc = modbus_read_bits(ctx, 0, 1889, bits);
    if (rc < 0) fail_line("c1889", rc);
    else printf("c1889 %d\n", rc);
    rc = modbus_read_bits(ctx, 0, 3, bits);
    if (rc == 3) printf("c3 %d %u %u %u\n", rc, bits[0], bits[1], bits[2]);
    else fail_line("c3", rc);
    modbus_close(ctx);
    modbus_free(ctx);
    return 0;
}
