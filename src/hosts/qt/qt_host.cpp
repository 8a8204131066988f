#include "hosts/qt/qt_host.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSerialPortInfo>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#ifndef _WIN32
#include <unistd.h>

#include <cerrno>
#endif

namespace ornix::hosts {

namespace {

QSerialPort::Parity qt_parity(base::Parity parity) {
    switch (parity) {
        case base::Parity::Even:
            return QSerialPort::EvenParity;
        case base::Parity::Odd:
            return QSerialPort::OddParity;
        case base::Parity::Mark:
            return QSerialPort::MarkParity;
        case base::Parity::Space:
            return QSerialPort::SpaceParity;
        case base::Parity::None:
            break;
    }
    return QSerialPort::NoParity;
}

QSerialPort::StopBits qt_stop_bits(base::StopBits stop_bits) {
    switch (stop_bits) {
        case base::StopBits::OneAndHalf:
            return QSerialPort::OneAndHalfStop;
        case base::StopBits::Two:
            return QSerialPort::TwoStop;
        case base::StopBits::One:
            break;
    }
    return QSerialPort::OneStop;
}

QSerialPort::FlowControl qt_flow_control(int handshaking) {
    switch (handshaking) {
        case 1:
            return QSerialPort::SoftwareControl;
        case 2:
        case 3:
            return QSerialPort::HardwareControl;
        default:
            return QSerialPort::NoFlowControl;
    }
}

}  // namespace

// --- QtSerialPortAdapter ---

QtSerialPortAdapter::QtSerialPortAdapter() {
    // The receive handler never waits, so nothing holds up the next readyRead.
    QObject::connect(&port_, &QSerialPort::readyRead, &port_, [this] {
        if (on_comm) on_comm(base::kEventReceive);
    });
    QObject::connect(&port_, &QSerialPort::errorOccurred, &port_,
                     [this](QSerialPort::SerialPortError error) { on_error(error); });
}

void QtSerialPortAdapter::set_device(const std::string& device) {
    if (port_.isOpen()) {
        throw base::PortError(device_ + ": the device of an open port cannot change");
    }
    device_ = device;
}

void QtSerialPortAdapter::set_settings(const std::string& settings) {
    settings_ = base::parse_serial_settings(settings);
    settings_text_ = settings;
    apply_settings();
}

void QtSerialPortAdapter::set_handshaking(int mode) {
    handshaking_ = mode;
    apply_settings();
}

void QtSerialPortAdapter::set_buffer_sizes(int, int) {}

void QtSerialPortAdapter::apply_settings() {
    // Taken at the next open, or at once while open.
    port_.setBaudRate(settings_.baud);
    port_.setDataBits(static_cast<QSerialPort::DataBits>(settings_.data_bits));
    port_.setParity(qt_parity(settings_.parity));
    port_.setStopBits(qt_stop_bits(settings_.stop_bits));
    port_.setFlowControl(qt_flow_control(handshaking_));
}

void QtSerialPortAdapter::open() {
    if (port_.isOpen()) throw base::PortError(device_ + ": already open");
    port_.setPortName(QString::fromStdString(device_));
    apply_settings();
    if (!port_.open(QIODevice::ReadWrite)) {
        throw base::PortError(device_ + ": " + open_failure_reason());
    }
    loss_pending_ = false;
    lost_ = false;
}

std::string QtSerialPortAdapter::open_failure_reason() const {
    switch (port_.error()) {
        case QSerialPort::DeviceNotFoundError:
            return "no such device";
        case QSerialPort::PermissionError:
#ifdef __linux__
            if (::access(device_.c_str(), R_OK | W_OK) != 0 && errno == EACCES) {
                return "permission denied (add your user to the dialout group and log in again)";
            }
#endif
            return "in use by another program";
        default:
            return port_.errorString().toStdString();
    }
}

void QtSerialPortAdapter::close() {
    if (!port_.isOpen()) return;
    // The port drops what the system has not taken yet; a write hands nearly everything over
    // at once, so this wait is short.
    if (port_.bytesToWrite() > 0) port_.waitForBytesWritten(1000);
    port_.close();
}

void QtSerialPortAdapter::write(std::string_view bytes) {
    if (!port_.isOpen()) {
        // A dialogue that writes on after a loss learns why the port closed.
        throw base::PortError(device_ +
                              (lost_ ? ": the device has gone away" : ": the port is not open"));
    }
    port_.clearError();
    const auto size = static_cast<qint64>(bytes.size());
    const bool taken = port_.write(bytes.data(), size) == size;
    // Hand the bytes to the system now, so they keep their order with the waits and a close
    // that follows at once does not drop them.
    port_.flush();
    if (!taken || port_.error() != QSerialPort::NoError) {
        throw base::PortError(device_ + ": " + port_.errorString().toStdString());
    }
    if (trace_) trace_->record(base::TraceDirection::ToDevice, settings_.baud, bytes);
}

std::string QtSerialPortAdapter::read_all() {
    if (!port_.isOpen()) return {};
    const QByteArray data = port_.readAll();
    std::string bytes(data.constData(), static_cast<std::size_t>(data.size()));
    if (trace_) trace_->record(base::TraceDirection::FromDevice, settings_.baud, bytes);
    return bytes;
}

void QtSerialPortAdapter::discard_input() {
    if (port_.isOpen()) port_.clear(QSerialPort::Input);
}

void QtSerialPortAdapter::on_error(QSerialPort::SerialPortError error) {
    // NoError comes with every successful open. A device that went away (USB pulled, the
    // other end of a pseudo-terminal closed) gives read errors in a tight loop until the port
    // is closed: close it as soon as control is back in the event loop, then tell the logic.
    if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError) return;
    if (loss_pending_) return;
    loss_pending_ = true;
    QTimer::singleShot(0, &port_, [this] {
        loss_pending_ = false;
        if (!port_.isOpen()) return;
        port_.close();
        lost_ = true;
        if (on_comm) on_comm(base::kEventDeviceLost);
    });
}

// --- QtHost ---

QtHost::QtHost() {
    clock_.start();
}

std::uint32_t QtHost::now_ms() {
    return static_cast<std::uint32_t>(clock_.elapsed());
}

void QtHost::process_events_until(std::uint32_t deadline_ms) {
    const auto left = [&] { return static_cast<std::int32_t>(deadline_ms - now_ms()); };
    if (left() <= 0) {
        QCoreApplication::processEvents();
        return;
    }
    QEventLoop loop;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(left());
    if (loop.exec() != 0 && left() > 0) {
        // The application is quitting and event loops no longer run: let the time pass
        // without events rather than spin.
        QThread::msleep(static_cast<unsigned long>(left()));
    }
}

void QtHost::start_trace(base::SerialTrace::Sink sink) {
    trace_ = std::make_unique<base::SerialTrace>([this] { return now_ms(); }, std::move(sink));
    serial_.set_trace(trace_.get());
}

std::vector<base::PortInfo> QtHost::list_ports() {
    std::vector<base::PortInfo> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
#ifdef _WIN32
        const std::string device = info.portName().toStdString();
#else
        const std::string device = info.systemLocation().toStdString();
#endif
        base::PortInfo port{.name = device,
                            .device = device,
                            .description = info.description().toStdString(),
                            .manufacturer = info.manufacturer().toStdString(),
                            .serial_number = info.serialNumber().toStdString()};
#ifndef _WIN32
        // Asked of the file system, never by opening the port.
        port.accessible = ::access(device.c_str(), R_OK | W_OK) == 0;
#endif
        ports.push_back(std::move(port));
    }
    std::sort(ports.begin(), ports.end(), base::port_name_less);
    return ports;
}

base::FileDialogResult QtHost::save_dialog(const base::FileDialogRequest&) {
    return std::nullopt;
}

base::FileDialogResult QtHost::open_dialog(const base::FileDialogRequest&) {
    return std::nullopt;
}

void QtHost::ask_yes_no(const std::u16string&, std::function<void(bool)> answered) {
    answered(false);
}

void QtHost::terminate() {
    serial_.close();
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(0);
}

}  // namespace ornix::hosts
