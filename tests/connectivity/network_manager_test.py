"""The network information over a mocked NetworkManager on a private system bus.

Run inside a private bus (network_manager_test.sh starts one with dbus-run-session and
points the system bus at it). Usage: network_manager_test.py PRINTER_PROGRAM

The printer prints each value of the network information's change stream, as the App
sees it over the real connectivity monitor and the host's network-path channel. Checked
here:
- a Wi-Fi connection with Metered "no" reads as Wi-Fi, not metered, first;
- a mobile (gsm) connection replacing it, with Metered "yes", ends as mobile, metered;
- no value repeats the one before;
- once NetworkManager leaves the bus the monitor scans the interfaces instead: a new
  value comes, and nothing fails.
"""

import os
import queue
import subprocess
import sys
import threading
import time
import uuid

import dbus
import dbusmock
from dbusmock.templates.networkmanager import (DeviceState, InfrastructureMode, MANAGER_IFACE, MANAGER_OBJ,
                                               NM80211ApSecurityFlags, NMActiveConnectionState, SETTINGS_IFACE,
                                               SETTINGS_OBJ)

NM_BUS_NAME = 'org.freedesktop.NetworkManager'
METERED_YES = 1
METERED_NO = 2
ACTIVATED = NMActiveConnectionState.NM_ACTIVE_CONNECTION_STATE_ACTIVATED

WIFI_UNMETERED = 'NetworkInfo(NetKind.wifi, metered: false)'
MOBILE_METERED = 'NetworkInfo(NetKind.cellular, metered: true)'


def fail(message, lines=None, errors=None):
    print('FAIL: ' + message)
    if lines is not None:
        print('--- values printed:\n' + '\n'.join(lines))
    if errors:
        print('--- printer errors:\n' + ''.join(errors))
    sys.exit(1)


class LineReader:
    """Collects a stream's lines on a thread, so that waiting for one can time out."""

    def __init__(self, stream):
        self.lines = []
        self._queue = queue.Queue()
        threading.Thread(target=self._pump, args=(stream,), daemon=True).start()

    def _pump(self, stream):
        for line in stream:
            self._queue.put(line.rstrip('\n'))

    def wait_for(self, accept, timeout):
        """The first new line that `accept` takes, or None after `timeout` seconds."""
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            try:
                line = self._queue.get(timeout=left)
            except queue.Empty:
                return None
            self.lines.append(line)
            if accept(line):
                return line

    def settle(self, quiet):
        """Reads until no line came for `quiet` seconds."""
        while self.wait_for(lambda _line: True, quiet) is not None:
            pass


def main(printer):
    # The private bus stands in for the system bus, for the mock and the printer alike.
    os.environ['DBUS_SYSTEM_BUS_ADDRESS'] = os.environ['DBUS_SESSION_BUS_ADDRESS']
    bus = dbus.SystemBus()

    mock_process, main_object = dbusmock.DBusTestCase.spawn_server_template(
        'networkmanager', {}, stdout=subprocess.DEVNULL, system_bus=True)
    mock = dbus.Interface(main_object, dbusmock.MOCK_IFACE)
    manager = dbus.Interface(bus.get_object(NM_BUS_NAME, MANAGER_OBJ), dbusmock.MOCK_IFACE)
    settings = dbus.Interface(bus.get_object(NM_BUS_NAME, SETTINGS_OBJ), SETTINGS_IFACE)

    # The template has no Metered property: it is added before anyone reads it.
    manager.AddProperty(MANAGER_IFACE, 'Metered', dbus.UInt32(METERED_NO))
    wifi_device = mock.AddWiFiDevice('mock_wlan0', 'wlan0', DeviceState.ACTIVATED)
    access_point = mock.AddAccessPoint(wifi_device, 'Mock_AP', 'Nha', '00:23:F8:7E:12:BB',
                                       InfrastructureMode.NM_802_11_MODE_INFRA, 2412, 54000, 82,
                                       NM80211ApSecurityFlags.NM_802_11_AP_SEC_KEY_MGMT_PSK)
    wifi_connection = mock.AddWiFiConnection(wifi_device, 'Mock_Wifi', 'Nha', 'wpa-psk')
    wifi_active = mock.AddActiveConnection([wifi_device], wifi_connection, access_point, 'wifi', ACTIVATED)

    printer_process = subprocess.Popen([printer], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    values = LineReader(printer_process.stdout)
    errors = []
    threading.Thread(target=lambda: errors.extend(printer_process.stderr), daemon=True).start()

    def printer_errors():
        return [line for line in errors if line.startswith('error:')]

    try:
        if values.wait_for(lambda _line: True, 20) is None:
            fail('no value within 20 s', values.lines, errors)
        if values.lines[0] != WIFI_UNMETERED:
            fail('first value is not ' + WIFI_UNMETERED, values.lines, errors)
        values.settle(1.0)

        # A mobile connection comes up, the network turns metered, the Wi-Fi goes.
        gsm_connection = settings.AddConnection(dbus.Dictionary({
            'connection': dbus.Dictionary({'type': 'gsm', 'id': 'Di dong', 'uuid': str(uuid.uuid4())},
                                          signature='sv'),
        }, signature='sa{sv}'))
        mock.AddActiveConnection(dbus.Array([], signature='s'), gsm_connection, '/', 'gsm', ACTIVATED)
        mock.SetProperty(MANAGER_OBJ, MANAGER_IFACE, 'Metered', dbus.UInt32(METERED_YES, variant_level=1))
        mock.RemoveActiveConnection(wifi_device, wifi_active)

        if values.wait_for(lambda line: line == MOBILE_METERED, 20) is None:
            fail('no ' + MOBILE_METERED + ' within 20 s', values.lines, errors)
        values.settle(1.5)
        if values.lines[-1] != MOBILE_METERED:
            fail('last value is not ' + MOBILE_METERED, values.lines, errors)
        for before, after in zip(values.lines, values.lines[1:]):
            if before == after:
                fail('a value repeats the one before: ' + after, values.lines, errors)

        # NetworkManager leaves the bus: the interfaces are scanned instead. This machine
        # has no mobile modem, so the scan's value differs from the last one.
        mock_process.terminate()
        mock_process.wait(10)
        mock_process = None
        if values.wait_for(lambda _line: True, 15) is None:
            fail('no value after NetworkManager left the bus', values.lines, errors)
        values.settle(1.5)
        if printer_process.poll() is not None:
            fail('the printer ended with status %d' % printer_process.returncode, values.lines, errors)
        if printer_errors():
            fail('the printer reported errors', values.lines, errors)
        for before, after in zip(values.lines, values.lines[1:]):
            if before == after:
                fail('a value repeats the one before: ' + after, values.lines, errors)
    finally:
        printer_process.terminate()
        printer_process.wait(10)
        if mock_process is not None:
            mock_process.terminate()
            mock_process.wait(10)

    print('PASS: ' + ' -> '.join(values.lines))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1]))
