// The simulated chassis hardware at register level, shared by the chassis and its three CPUs:
// the six 4 KB dual-port memories, each CPU's FPGA register bank (with the CSR), the
// chassis-wide TMR registers (CPU-fail outputs, neighbour enables), each CPU's VME I/O module
// images and the hardware fault switches. The bus access functions (bus.h) are the only way
// the program reaches it; tests reach it directly through Chassis::hw().
#pragma once

#include <cstdint>

struct HwImage {
    // Filled in by the bus model.
    uint8_t reserved[8];
};

// Puts a fresh image into its power-on state (called once by the chassis before any CPU runs).
void hw_image_init(HwImage& hw);
