#!/usr/bin/env python3
"""An independent Modbus master for the controller's tests, built on pymodbus.

    modbus_peer.py tcp HOST PORT UNIT
    modbus_peer.py ascii TTY UNIT
    modbus_peer.py udp HOST PORT UNIT      (RTU frames in UDP datagrams)

Prints one line per request: its name, then the values read, "ok", or "exception N".
"""
import sys

from pymodbus.client import ModbusSerialClient, ModbusTcpClient, ModbusUdpClient
from pymodbus.diag_message import (RestartCommunicationsOptionRequest,
                                   ReturnQueryDataRequest)
from pymodbus.framer.ascii_framer import ModbusAsciiFramer
from pymodbus.framer.rtu_framer import ModbusRtuFramer


def show(name, call):
    try:
        rr = call()
    except Exception as e:  # a peer that does not answer
        print(name, "error", type(e).__name__)
        return
    if rr is None:
        print(name, "none")
    elif rr.isError():
        print(name, "exception", getattr(rr, "exception_code", "?"))
    elif hasattr(rr, "registers"):
        print(name, *rr.registers)
    elif hasattr(rr, "bits"):
        print(name, *[int(b) for b in rr.bits])
    else:
        print(name, "ok")


def tcp(host, port, unit):
    c = ModbusTcpClient(host, port=int(port), timeout=3, retries=0)
    c.connect()
    u = int(unit)
    show("hr", lambda: c.read_holding_registers(0, 8, slave=u))
    show("hr_last3", lambda: c.read_holding_registers(7, 3, slave=u))
    show("ir", lambda: c.read_input_registers(0, 8, slave=u))
    show("di", lambda: c.read_discrete_inputs(0, 10, slave=u))
    show("coil3", lambda: c.read_coils(0, 3, slave=u))
    show("hr_past", lambda: c.read_holding_registers(8, 1, slave=u))
    show("coil1889", lambda: c.read_coils(0, 1889, slave=u))
    show("wc1", lambda: c.write_coil(1, True, slave=u))
    show("wr45", lambda: c.write_registers(4, [11, 22], slave=u))
    show("diag0", lambda: c.execute(ReturnQueryDataRequest(0x1234, unit=u)))
    show("diag1", lambda: c.execute(RestartCommunicationsOptionRequest(unit=u)))
    c.close()


def ascii_(tty, unit):
    c = ModbusSerialClient(tty, framer=ModbusAsciiFramer, baudrate=9600, timeout=3, retries=0)
    c.connect()
    u = int(unit)
    show("hr", lambda: c.read_holding_registers(0, 8, slave=u))
    show("ir", lambda: c.read_input_registers(0, 4, slave=u))
    c.close()


def udp(host, port, unit):
    c = ModbusUdpClient(host, port=int(port), framer=ModbusRtuFramer, timeout=3, retries=0)
    c.connect()
    u = int(unit)
    show("ir", lambda: c.read_input_registers(0, 8, slave=u))
    show("wr0", lambda: c.write_register(0, 77, slave=u))
    c.close()


if __name__ == "__main__":
    {"tcp": tcp, "ascii": ascii_, "udp": udp}[sys.argv[1]](*sys.argv[2:])
