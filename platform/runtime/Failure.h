#pragma once

#include <QString>

#include <exception>
#include <string>

namespace platform {

// What a failing platform member raises: the number and description of the platform's error object.
class Failure : public std::exception {
public:
    Failure(int number, QString description);

    int Number;
    QString Description;

    const char* what() const noexcept override { return what_.c_str(); }

private:
    std::string what_;
};

// Failure numbers the program itself tests for.
constexpr int kCancelError = 32755;   // a dialog cancelled while CancelError is on
constexpr int kInvalidProperty = 380; // a property given a value it cannot take
constexpr int kFileNotFound = 53;
constexpr int kPathFileAccess = 75;
constexpr int kDeviceUnavailable = 68;   // no printer
constexpr int kCannotCreateObject = 429; // an automation object that cannot be created

} // namespace platform
