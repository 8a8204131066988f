#include "hosts/win32/win32_ports.h"

#include <windows.h>

#include <setupapi.h>

#include <algorithm>
#include <cwctype>
#include <string>

#include "hosts/win32/win32_text.h"

namespace ornix::hosts {

namespace {

// The device interface class of COM ports; written out here, as the header that declares it
// does not compile on its own with mingw-w64.
constexpr GUID kComPortInterface = {
    0x86E0D1E0, 0x8089, 0x11D0, {0x9C, 0xE4, 0x08, 0x00, 0x3E, 0x30, 0x1F, 0x73}};

// "COM1" ... "COM256": the names a port box takes.
bool is_com_name(std::wstring_view name) {
    if (name.size() < 4 || _wcsnicmp(name.data(), L"COM", 3) != 0) return false;
    return std::all_of(name.begin() + 3, name.end(), [](wchar_t ch) { return std::iswdigit(ch); });
}

std::string registry_property(HDEVINFO set, SP_DEVINFO_DATA& device, DWORD property) {
    // One character short of the buffer, so that the text always ends in NUL.
    wchar_t buffer[512] = {};
    DWORD type = 0;
    if (!SetupDiGetDeviceRegistryPropertyW(set, &device, property, &type,
                                           reinterpret_cast<BYTE*>(buffer),
                                           sizeof buffer - sizeof buffer[0], nullptr) ||
        type != REG_SZ) {
        return {};
    }
    return narrow(buffer);
}

// The "PortName" the port's driver keeps in the device's registry key.
std::wstring port_name(HDEVINFO set, SP_DEVINFO_DATA& device) {
    const HKEY key = SetupDiOpenDevRegKey(set, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
    if (key == INVALID_HANDLE_VALUE) return {};
    wchar_t buffer[64] = {};
    DWORD size = sizeof buffer - sizeof buffer[0];
    DWORD type = 0;
    const LONG status =
        RegQueryValueExW(key, L"PortName", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS && type == REG_SZ ? std::wstring(buffer) : std::wstring();
}

// A USB device's serial number is the last part of its instance ID, as in
// "USB\VID_0403&PID_6001\A50285BI"; a generated one has '&' in it and says nothing.
std::string usb_serial_number(HDEVINFO set, SP_DEVINFO_DATA& device) {
    wchar_t id[512];
    if (!SetupDiGetDeviceInstanceIdW(set, &device, id, sizeof id / sizeof id[0], nullptr))
        return {};
    const std::wstring_view instance(id);
    if (!instance.starts_with(L"USB\\")) return {};
    const std::wstring_view last = instance.substr(instance.find_last_of(L'\\') + 1);
    return last.find(L'&') == std::wstring_view::npos ? narrow(last) : std::string();
}

void add_device_ports(std::vector<base::PortInfo>& ports) {
    const HDEVINFO set = SetupDiGetClassDevsW(&kComPortInterface, nullptr, nullptr,
                                              DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (set == INVALID_HANDLE_VALUE) return;
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    for (DWORD i = 0; SetupDiEnumDeviceInfo(set, i, &device); ++i) {
        const std::wstring name = port_name(set, device);
        if (!is_com_name(name)) continue;
        base::PortInfo port{.name = narrow(name), .device = narrow(name)};
        // The friendly name ends in " (COM5)", which the port list adds again.
        port.description = registry_property(set, device, SPDRP_FRIENDLYNAME);
        const std::string suffix = " (" + port.name + ")";
        if (port.description.ends_with(suffix)) {
            port.description.resize(port.description.size() - suffix.size());
        }
        if (port.description.empty()) {
            port.description = registry_property(set, device, SPDRP_DEVICEDESC);
        }
        port.manufacturer = registry_property(set, device, SPDRP_MFG);
        port.serial_number = usb_serial_number(set, device);
        ports.push_back(std::move(port));
    }
    SetupDiDestroyDeviceInfoList(set);
}

// Every name in the DOS device namespace (COM1, LPT1, C:, ...), NUL-separated.
std::wstring dos_device_names() {
    std::wstring names(16384, L'\0');
    for (;;) {
        const DWORD size = QueryDosDeviceW(nullptr, names.data(), static_cast<DWORD>(names.size()));
        if (size != 0) {
            names.resize(size);
            return names;
        }
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || names.size() > (1u << 22)) return {};
        names.resize(names.size() * 2);
    }
}

void add_dos_device_ports(std::vector<base::PortInfo>& ports) {
    const std::wstring names = dos_device_names();
    for (std::size_t at = 0; at < names.size();) {
        const std::size_t end = std::min(names.find(L'\0', at), names.size());
        const std::wstring_view name(names.data() + at, end - at);
        at = end + 1;
        if (!is_com_name(name)) continue;
        const std::string utf8 = narrow(name);
        if (std::any_of(ports.begin(), ports.end(),
                        [&](const base::PortInfo& port) { return port.name == utf8; })) {
            continue;
        }
        ports.push_back({.name = utf8, .device = utf8});
    }
}

}  // namespace

std::vector<base::PortInfo> list_com_ports() {
    std::vector<base::PortInfo> ports;
    add_device_ports(ports);
    add_dos_device_ports(ports);
    std::sort(ports.begin(), ports.end(), base::port_name_less);
    return ports;
}

}  // namespace ornix::hosts
