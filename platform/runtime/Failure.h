#pragma once

#include <QString>

#include <exception>
#include <string>

namespace platform {

// One of the runtime's error numbers, with the description the platform gives it. It stands wherever a
// number does (a comparison, a switch), so that no number is spelt out anywhere else.
struct ErrorNumber {
    int number;
    const char* description;
    constexpr operator int() const { return number; }
};

// The error numbers the program raises or tests for.
inline constexpr ErrorNumber kInvalidCall{5, "Invalid procedure call or argument"};
inline constexpr ErrorNumber kOverflow{6, "Overflow"};
inline constexpr ErrorNumber kTypeMismatch{13, "Type mismatch"};
inline constexpr ErrorNumber kFileNotFound{53, "File not found"};
inline constexpr ErrorNumber kDeviceUnavailable{68, "Device unavailable"}; // no printer
inline constexpr ErrorNumber kPathFileAccess{75, "Path/File access error"};
inline constexpr ErrorNumber kInvalidFileFormat{321, "Invalid file format"};
inline constexpr ErrorNumber kNoSuchElement{340, "Control array element doesn't exist"};
// A property given a value it cannot take.
inline constexpr ErrorNumber kInvalidProperty{380, "Invalid property value"};
// An automation object that cannot be created.
inline constexpr ErrorNumber kCannotCreateObject{429, "ActiveX component can't create object"};
// A call to an automation object that has gone away.
inline constexpr ErrorNumber kServiceClosed{462,
                                            "The remote server machine does not exist or is unavailable"};
inline constexpr ErrorNumber kPrinterError{482, "Printer error"};
inline constexpr ErrorNumber kCannotOpenClipboard{521, "Can't open Clipboard"};
// The word processor's, for a command that needs an open document.
inline constexpr ErrorNumber kNoDocument{4248, "This command is not available because no document is open."};
// A dialog cancelled while CancelError is on.
inline constexpr ErrorNumber kCancelError{32755, "Cancel was selected."};

// What a failing platform member raises: the number and description of the platform's error object.
class Failure : public std::exception {
public:
    Failure(int number, QString description);
    // With the platform's own description of the number.
    explicit Failure(ErrorNumber error) : Failure(error.number, QString::fromUtf8(error.description)) {}

    int Number;
    QString Description;

    const char* what() const noexcept override { return what_.c_str(); }

private:
    std::string what_;
};

} // namespace platform
