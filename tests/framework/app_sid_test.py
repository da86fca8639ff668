#!/usr/bin/env python3
"""The service interface definition of the controller's application as a service tool reads it:
the configuration settings served under the tools' own names in their parents' namespaces, and
the labels of the coded settings.

    app_sid_test.py SID.gz
"""
import gzip
import pathlib
import re
import sys
import xml.etree.ElementTree as ET


def namespace(root, path):
    node = root
    for name in path.split("."):
        node = next((n for n in node.findall("Namespace") if n.get("Name") == name), None)
        assert node is not None, f"no namespace {path}"
    return node


def item(root, path, name):
    found = [i for i in namespace(root, path).findall("DataItem") if i.get("Name") == name]
    assert len(found) == 1, f"{path}: {len(found)} items {name}"
    return found[0]


def limits(it):
    return it.find("Minimum/Constant").text, it.find("Maximum/Constant").text


def labels(root, path, name):
    e = next((x for x in namespace(root, path).findall("Enumeration") if x.get("Name") == name), None)
    assert e is not None, f"{path}: no enumeration {name}"
    return e.get("Else"), {int(x.get("Value")): x.get("Name") for x in e.findall("Element")}


def limits_or_none(it):
    return limits(it) if it.find("Minimum") is not None else None


def handle(it):
    return int(it.find("CommunicationProperties/Quorvane/Handle").text)


def main():
    with gzip.open(sys.argv[1], "rb") as f:
        root = ET.fromstring(f.read()[3:])

    # Contact inputs: the four settings under the tools' names, beside the inner items; the
    # remote ones take functions up to 99 only.
    for parent, top in (("CNFG_BI.BI_02", "110"), ("JV4_BI.BI_1", "99")):
        funct = item(root, parent, "JX_BI_FUNCT")
        assert limits(funct) == ("1", top), (parent, limits(funct))
        assert funct.find("Security").get("Level") == "3", parent
        assert handle(funct) == handle(item(root, parent + ".FUNCT", "IN")), parent
        for name in ("JX_BI_INVRT", "JX_BI_TAG", "JX_BI_USAGE"):
            item(root, parent, name)

    # Relays: the three settings under the tools' names, the function labels the block's own
    # texts, the level-switch labels too but for seven the tools name in full.
    src = open(pathlib.Path(__file__).parents[2] / "app/logic/07_dio/relay_output_ub.cpp").read()
    def texts(name):
        body = re.search(r"constexpr const char\* " + name + r"\[\] = \{(.*?)\};", src, re.S).group(1)
        return {i + 1: t for i, t in enumerate(re.findall(r'"((?:[^"\\]|\\.)*)"', body))}
    longer = {11: "HP Valve Demand Output", 12: "HP2 Valve Demand Output", 13: "HP Valve Limiter",
              15: "LP Valve Limiter", 18: "Customer Defined Monitor Input #1",
              19: "Customer Defined Monitor Input #2", 20: "Customer Defined Monitor Input #3"}
    for parent in ("CNFG_BO.RELAY_02", "JV5_BO.RELAY_14"):
        funct = item(root, parent, "JX_RLY_FUNCT")
        assert limits(funct) == ("1", "80") and funct.find("Security").get("Level") == "3", parent
        assert labels(root, parent, "JX_RLY_FUNCT_Enum") == ("Not Used", texts("RelayFunctionTexts")), parent
        assert limits(item(root, parent, "JX_RLY_LSWFUN")) == ("1", "35"), parent
        want = {**texts("LevelSwitchFunctionTexts"), **longer}
        assert labels(root, parent, "JX_RLY_LSWFUN_Enum") == ("Not Used", want), parent
        assert item(root, parent, "JX_RLY_TAG")[0].tag == "String", parent

    # Valve-driver types and options.
    for name in ("JX_HPVLV", "JX_LPVLV"):
        it = item(root, "CNFG_DRIVER", name)
        assert it[0].get("Enumeration") == name + "_Enum"
        other, values = labels(root, "CNFG_DRIVER", name + "_Enum")
        assert other == "Not configured" and values == {
            1: "Not Used", 2: "Single Coil (1 AO Chan)", 3: "Dual Coil (2 AO Chan)",
            4: "Redund Actuators (2 AO Chan)", 5: "Digital Driver (CAN plus 1 AO Chan)"}, values
    for name in ("JX_INVERT", "JX_USE_HP1_FLT_SD", "JX_USE_AIAOPAK", "JX_CAN_ID6"):
        item(root, "CNFG_DRIVER", name)
    item(root, "CNFG_AUX", "JX_AI_FLT_SD")
    item(root, "CNFG_EXHAUST", "JX_AI_FLT_SD")

    # Digital drivers' and valve devices' functions.
    _, taj = labels(root, "CNFG_TAJ.CNFG_FUNC", "CNFG_FUNC_IN_2_Enum")
    assert len(taj) == 14 and taj[1] == "Not Used" and taj[7] == "HP2 Valve Demand" and taj[14] == "Spare", taj
    for zem in ("ZEM1", "ZEM2"):
        assert labels(root, f"CNFG_QM2.CNFG_I_{zem}", f"CNFG_I_{zem}_IN_1_Enum") == (None, {
            1: "Not Used", 2: "HP Demand", 3: "HP2 Demand", 4: "LP Demand", 5: "LP2 Demand"})

    # The emergency-stop input's function and the Modbus links' codes.
    assert labels(root, "CNFG_DI01.BI_FUNCT", "BI_FUNCT_IN_Enum") == (
        "ESD Trip", {0: "Emergency Stop", 1: "Not Used"})
    for port, udp, serial in ((1, "5001", None), (2, "5001", None), (3, "5002", "Kernel A Serial"),
                              (4, "5002", "Kernel B Serial")):
        block = f"CNFG_COMMS.PORT{port}_COMM_TYP"
        assert item(root, block, "IN")[0].get("Enumeration") == f"PORT{port}_COMM_TYP_IN_Enum"
        other, values = labels(root, block, f"PORT{port}_COMM_TYP_IN_Enum")
        want = {1: "Ethernet TCP", 2: "Ethernet UDP - Port " + udp}
        if serial:
            want.update({3: serial, 4: "Kernel C Serial"})
        assert other == "none" and values == want, (port, values)
        assert labels(root, f"CNFG_COMMS.PORT{port}_PROTO", f"PORT{port}_PROTO_IN_Enum") == (
            None, {1: "ASCII", 2: "RTU"})
    # The relays' latent-fault test commands, as the tools name them: each writes true to its
    # command input at security level 1 and times out after 1 s.
    moments = {m.get("Name"): m for m in root.findall("MomentaryFunction")}
    for k in range(1, 13):
        m = moments.get(f"Manual Latency Test RLY {k:02d}")
        assert m is not None, k
        inv = m.find("InvokeDataItem")
        assert m.get("TimeoutTime") == "1.0" and inv.get("Name") == f"FTR_QLSET.LATENTPULS.IN_{k}", k
        assert inv.find("Security").get("Level") == "1", k

    # Top-level namespaces once each, the pseudo-sheets last; the system words under _MASTER.
    top = [n.get("Name") for n in root.findall("Namespace")]
    assert len(top) == len(set(top)), [n for n in top if top.count(n) > 1]
    assert top[-3:] == ["_MASTER", "_APP_VARS", "_SYS_VARS"], top[-3:]
    item(root, "_MASTER._SYS_INFO", "EE_BUSY")

    # Names under which a parent sheet sees a user-block instance's pins, and under which a sheet
    # uses a value of another ("%SHEET" namespaces): the variable's item under a second name.
    for alias, inner in (("AI_EVENT.EXH_PRESS.USE_SP1_IN", "AI_EVENT.EXH_PRESS.USE_SP1.IN"),
                         ("AI_EVENT.INLET_PRESS.ALM_LVL1_OUT", "AI_EVENT.INLET_PRESS.ALARM_LVL1.B_NAME"),
                         ("AI_EVENT.INLET_PRESS.ALM_DLY_IN", "AI_EVENT.INLET_PRESS.ALM_DLY.IN"),
                         ("%CAN_CNTRL.HP_SINGLCOIL_TAJ", "CNFG_TAJ.FUNC_USED.OUT_2"),
                         ("%DRVR_EVENTS.KC_TAJ11.MSG_ERR", "KC_TAJ11.MSG_ERR.OR")):
        a, b = (item(root, *n.rsplit(".", 1)) for n in (alias, inner))
        assert handle(a) == handle(b) and a[0].tag == b[0].tag, alias
        assert a.get("Access") == b.get("Access") and limits_or_none(a) == limits_or_none(b), alias

    # The 23 latched event lists: each list's array handle (read only, table 0xC, 0x8000 + list),
    # its state item, and one event per input and per block command.
    lists = {}
    for ns in root.findall("Namespace"):
        for e in ns.findall("EventStatus"):
            lists[ns.get("Name") + "." + e.get("Name")] = e
    assert len(lists) == 23, sorted(lists)
    assert sorted(handle(e) for e in lists.values()) == [0xC0C08000 + n for n in range(1, 24)]
    def events(name):
        return {int(x.get("Identifier")): [c.text or "" for c in x.findall("Constant")]
                for x in lists[name].findall("Event")}
    for name, number, n in (("CNFG_LATCH.ANY", 23, 174), ("ALM_MASTR.ALM_LAT", 20, 650)):
        e = lists[name]
        assert handle(e) == 0xC0C08000 + number, name
        state = int(e.find("StateCommunicationProperties/Quorvane/Handle").text)
        assert state == handle(item(root, name, "STATE_CNT")), name
        assert state >> 24 == 0xC4, (name, hex(state))   # a read-only integer
        assert [a.get("Name") for a in e.findall("Attribute")] == ["Time", "Severity", "Category", "DYX source"]
        ev = events(name)
        assert sorted(ev) == list(range(1, n + 4)), name
        for j, text in enumerate(("Reset command activated", "All events cleared",
                                  "Acknowledge command activated")):
            assert ev[n + 1 + j] == [text, "1", str(j + 1), name], (name, j)
    ev = events("CNFG_LATCH.ANY")
    assert ev[1] == ["Duplicate Contact Input Channel", "500", "0", "CNFG_LATCH.ANY.SEL_1"], ev[1]
    assert ev[30] == ["Analog Input 04 Error", "500", "0", "CNFG_LATCH.ANY.SEL_30"], ev[30]
    assert ev[124] == ["spare", "500", "0", "CNFG_LATCH.ANY.SEL_124"], ev[124]
    assert events("ALM_MASTR.ALM_LAT")[631] == [
        "ALM_631 TAJ11 Summary Alarm", "500", "0", "ALM_MASTR.ALM_LAT.SEL_631"]
    print("service items checked")


if __name__ == "__main__":
    main()
