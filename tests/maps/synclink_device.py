#!/usr/bin/env python3
"""An independent synchroniser and load-control device for the link test, built on pymodbus.

    synclink_device.py HOST PORT

Serves the device's 76 input registers from address 50000, for any unit id: power code 3 (kW)
in register 2, generator frequency 50.00 Hz in register 11, real power 1234 kW in register 12,
bus frequency 49.90 Hz in register 24 and speed bias 1.50 in register 49; the others 0.
"""
import logging
import sys

from pymodbus.datastore import (ModbusSequentialDataBlock, ModbusServerContext,
                                ModbusSlaveContext)
from pymodbus.server import StartTcpServer

REGISTERS = {2: 3, 11: 5000, 12: 1234, 24: 4990, 49: 150}
logging.disable(logging.CRITICAL)
values = [REGISTERS.get(n, 0) for n in range(1, 77)]
store = ModbusSlaveContext(ir=ModbusSequentialDataBlock(50000, values), zero_mode=True)
StartTcpServer(context=ModbusServerContext(slaves=store, single=True),
               address=(sys.argv[1], int(sys.argv[2])), allow_reuse_port=True)
