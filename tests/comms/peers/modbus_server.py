#!/usr/bin/env python3
"""An independent Modbus TCP slave for the master's tests, built on pymodbus.

    modbus_server.py HOST PORT

Serves input registers 50000 .. 50199 with the values 1000 + (address - 50000), for any unit id.
The socket is opened with SO_REUSEPORT: the test holds the port with a socket of its own (bound,
never listening) from the choice on, so that no other process can take it between the choice and
this bind, nor while the server is stopped and started again.
"""
import logging
import sys

from pymodbus.datastore import (ModbusSequentialDataBlock, ModbusServerContext,
                                ModbusSlaveContext)
from pymodbus.server import StartTcpServer

logging.disable(logging.CRITICAL)
store = ModbusSlaveContext(
    ir=ModbusSequentialDataBlock(50000, [1000 + i for i in range(200)]), zero_mode=True)
StartTcpServer(context=ModbusServerContext(slaves=store, single=True),
               address=(sys.argv[1], int(sys.argv[2])), allow_reuse_port=True)
