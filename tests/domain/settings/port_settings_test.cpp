/*
 * Checks the port settings kept in VURComm.ini, the folder that file is placed in, and the device
 * name used for a port. The first tests write through write_port_settings or write_ini and compare
 * bytes or read back with read_ini. The folder tests change environment variables of the whole
 * process, so each one first creates an Environment, which restores them at the end. Folder and
 * device rules differ by platform, and the preprocessor picks the expectations that apply.
 */
#include "domain/settings/port_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/link/serial_control.h"
#include "support/temp_folder.h"

namespace ornix::domain {
namespace {

using test::file_bytes;
using test::write_bytes;

// The config folder below the temporary one is missing too, so the first write also has to create
// that.
class PortSettingsTest : public ::testing::Test {
  protected:
    test::TempFolder folder_;
    // Not there yet: the first write creates it.
    std::filesystem::path file_ = settings_file(folder_.path() / "config");
};

TEST_F(PortSettingsTest, ReadConfigSetOnComThreeCreatesTheFile) {
    // The values are passed in the order of the lines in the file, which is not the order of the
    // key numbers: "9600" goes to par4, "1" to par1 and "n" to par3. All are text, so a swap would
    // compile and only the byte comparison would show it.
    write_port_settings(file_, u"COM3", u"9600", u"1", u"n", u"8", u"0", u"2048", u"2048");
    EXPECT_EQ(file_.filename(), "VURComm.ini");
    EXPECT_EQ(file_bytes(file_),
              "[VURComm]\r\n"
              "par5=COM3\r\n"
              "par4=9600\r\n"
              "par1=1\r\n"
              "par3=n\r\n"
              "par2=8\r\n"
              "par0=0\r\n"
              "InBuff=2048\r\n"
              "OutBuff=2048\r\n");
    EXPECT_EQ(read_ini(u"VURComm", u"par5", file_), u"COM3");
    EXPECT_EQ(read_ini(u"VURComm", u"OutBuff", file_), u"2048");
}

TEST_F(PortSettingsTest, LaterWritesReplaceValuesInPlace) {
    write_port_settings(file_, u"COM3", u"9600", u"1", u"n", u"8", u"0", u"2048", u"2048");
    write_ini(u"VURComm", u"Comment", u"kept", file_);
    // Each of the eight values differs from the first write, so one that was not replaced would
    // show. The extra key must keep its text and its place at the end.
    write_port_settings(file_, u"/dev/ttyUSB0", u"4800", u"2", u"e", u"7", u"1", u"512", u"1024");
    EXPECT_EQ(file_bytes(file_),
              "[VURComm]\r\n"
              "par5=/dev/ttyUSB0\r\n"
              "par4=4800\r\n"
              "par1=2\r\n"
              "par3=e\r\n"
              "par2=7\r\n"
              "par0=1\r\n"
              "InBuff=512\r\n"
              "OutBuff=1024\r\n"
              "Comment=kept\r\n");
}

TEST_F(PortSettingsTest, LongValuesReadBackCutTo254Characters) {
    // 250 + 10 + 40 = 300 characters. The cut at 254 falls after "bcde", where neighbouring
    // letters differ, so a cut one place off would end in another letter.
    const std::u16string value =
        std::u16string(250, u'a') + u"bcdefghijk" + std::u16string(40, u'z');
    write_ini(u"VURComm", u"par5", value, file_);
    EXPECT_EQ(read_ini(u"VURComm", u"par5", file_), value.substr(0, 254));
}

TEST_F(PortSettingsTest, AnythingMissingReadsEmpty) {
    // The steps go from no file, to a file without the section, to a section without the key; each
    // must read as empty.
    EXPECT_EQ(read_ini(u"VURComm", u"par5", file_), u"");
    std::filesystem::create_directories(file_.parent_path());
    write_bytes(file_, "[Other]\r\npar5=COM9\r\n");
    EXPECT_EQ(read_ini(u"VURComm", u"par5", file_), u"");
    write_ini(u"VURComm", u"par0", u"0", file_);
    EXPECT_EQ(read_ini(u"VURComm", u"par5", file_), u"");
}

// Sets the variables the settings folder depends on for one test and puts them back after.
class Environment {
  public:
    // The object needs a name in the test: an unnamed one would be destroyed, and the variables
    // restored, at the end of its own statement.
    Environment() {
        for (const char* name : kNames) {
            // The text is copied because later changes to the environment may invalidate the
            // pointer. A variable that is not set is kept apart from an empty one.
            const char* value = std::getenv(name);
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    // Runs when a failed ASSERT leaves the test early as well, so later tests do not see changed
    // variables. saved_ has one entry per name, in the order of kNames.
    ~Environment() {
        for (std::size_t i = 0; i < std::size(kNames); ++i) set(kNames[i], saved_[i]);
    }

    static void set(const char* name, const std::optional<std::string>& value) {
#ifdef _WIN32
        // An empty value removes the variable.
        ::_putenv_s(name, value ? value->c_str() : "");
#else
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
#endif
    }

    static constexpr const char* kNames[] = {"ORNIX_SETTINGS_DIR", "XDG_CONFIG_HOME", "HOME",
                                             "APPDATA"};

  private:
    std::vector<std::optional<std::string>> saved_;
};

#ifdef _WIN32
TEST(SettingsFolderTest, InTheUsersApplicationDataUnlessChosen) {
    const Environment environment;
    // Both are set to show that they have no effect on this platform: the result below comes from
    // APPDATA.
    Environment::set("XDG_CONFIG_HOME", "C:\\xdg");
    Environment::set("HOME", "C:\\home");
    Environment::set("ORNIX_SETTINGS_DIR", std::nullopt);
    Environment::set("APPDATA", "C:\\Users\\u\\AppData\\Roaming");
    EXPECT_EQ(settings_folder(std::nullopt), "C:\\Users\\u\\AppData\\Roaming\\ornix-config");
    EXPECT_EQ(settings_file("C:\\cfg"), std::filesystem::path("C:\\cfg\\VURComm.ini"));

    // The chosen folder is used as it is, without "ornix-config" added, and an argument wins even
    // over this variable.
    Environment::set("ORNIX_SETTINGS_DIR", "D:\\ornix");
    EXPECT_EQ(settings_folder(std::nullopt), "D:\\ornix");
    EXPECT_EQ(settings_folder("E:\\cfg"), "E:\\cfg");

    // Without a usable %APPDATA%, beside the program.
    Environment::set("ORNIX_SETTINGS_DIR", std::nullopt);
    // Not set and relative are treated alike. The program's folder is recognised by
    // ornix_tests.exe, so the test depends on that name for its executable.
    for (const auto& app_data : {std::optional<std::string>(), std::optional<std::string>("rel")}) {
        Environment::set("APPDATA", app_data);
        const std::filesystem::path beside = settings_folder(std::nullopt);
        EXPECT_TRUE(std::filesystem::exists(beside / "ornix_tests.exe")) << beside;
    }
}

// A folder name outside the system's code page arrives whole.
TEST(SettingsFolderTest, VariablesAreReadInUtf16) {
    const Environment environment;
    Environment::set("ORNIX_SETTINGS_DIR", std::nullopt);
    // Set through the wide function, since these characters come from scripts that no single-byte
    // code page holds together.
    ASSERT_EQ(::_wputenv_s(L"ORNIX_SETTINGS_DIR", L"C:\\\u0436\u00e9\u6f22"), 0);
    EXPECT_EQ(settings_folder(std::nullopt).wstring(), L"C:\\\u0436\u00e9\u6f22");
}
#else
TEST(SettingsFolderTest, OverrideThenVariablesThenHome) {
    const Environment environment;
    struct Case {
        const char* what;
        std::optional<std::filesystem::path> override_dir;
        std::optional<std::string> ornix, xdg, home;
        std::filesystem::path expected;
    };
    // An empty variable counts as not set. A relative path is accepted in ORNIX_SETTINGS_DIR,
    // giving "here", but not in XDG_CONFIG_HOME, where "xdg" is passed over for the home folder.
    // With nothing left the result is the current folder.
    const std::vector<Case> cases = {
        {"override wins", "/opt/cfg", "/srv/ornix", "/xdg", "/home/u", "/opt/cfg"},
        {"own variable", std::nullopt, "/srv/ornix", "/xdg", "/home/u", "/srv/ornix"},
        {"own variable relative", std::nullopt, "here", "/xdg", "/home/u", "here"},
        {"XDG", std::nullopt, std::nullopt, "/xdg", "/home/u", "/xdg/ornix-config"},
        {"empty own variable", std::nullopt, "", "/xdg", "/home/u", "/xdg/ornix-config"},
        {"home", std::nullopt, std::nullopt, std::nullopt, "/home/u",
         "/home/u/.config/ornix-config"},
        {"empty XDG", std::nullopt, std::nullopt, "", "/home/u", "/home/u/.config/ornix-config"},
        {"relative XDG", std::nullopt, std::nullopt, "xdg", "/home/u",
         "/home/u/.config/ornix-config"},
        {"no home", std::nullopt, std::nullopt, std::nullopt, std::nullopt, "."},
    };
    for (const auto& c : cases) {
        // All three are set or removed for each row, so nothing carries over from the row before.
        Environment::set("ORNIX_SETTINGS_DIR", c.ornix);
        Environment::set("XDG_CONFIG_HOME", c.xdg);
        Environment::set("HOME", c.home);
        EXPECT_EQ(settings_folder(c.override_dir), c.expected) << c.what;
    }
    EXPECT_EQ(settings_file("/home/u/.config/ornix-config"),
              "/home/u/.config/ornix-config/VURComm.ini");
}
#endif

// On Windows a port is opened by its COM name; elsewhere COMn is the n-th serial device.
TEST(DeviceForPort, ComNamesByPlatform) {
    // Elsewhere the number drops by one, as devices count from 0: COM1 is ttyS0 and COM12 is
    // ttyS11. COM0 would fall below the first device and COMx has no number, so both come back
    // unchanged, as does a name that is already a device path.
    struct Case {
        std::u16string port;
        std::string windows, posix;
    };
    const std::vector<Case> cases = {
        {u"COM1", "COM1", "/dev/ttyS0"},
        {u"COM12", "COM12", "/dev/ttyS11"},
        {u"COM0", "COM0", "COM0"},
        {u"COMx", "COMx", "COMx"},
        {u"/dev/ttyUSB0", "/dev/ttyUSB0", "/dev/ttyUSB0"},
    };
    for (const Case& c : cases) {
#ifdef _WIN32
        EXPECT_EQ(app::device_for_port(c.port), c.windows);
#else
        EXPECT_EQ(app::device_for_port(c.port), c.posix);
#endif
    }
}

}  // namespace
}  // namespace ornix::domain
