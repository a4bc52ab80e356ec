#pragma once

// The calls of a shared library that is loaded when first needed instead of being linked in: a linked
// library is loaded, with every library it needs in turn, at each start of the program.

#include <QLibrary>
#include <QString>

namespace platform {

class LibraryCalls {
public:
    // Loads the library of that name and major version (libNAME.so.VERSION); the library stays loaded.
    LibraryCalls(const QString& name, int version) : library_(name, version), ok_(library_.load()) {}

    // Points call at the library's symbol of that name.
    template <class Call> void operator()(Call& call, const char* symbol) {
        call = ok_ ? reinterpret_cast<Call>(library_.resolve(symbol)) : nullptr;
        ok_ = ok_ && call;
    }

    // Whether the library loaded and every call asked for so far was found.
    bool ok() const { return ok_; }

private:
    QLibrary library_;
    bool ok_;
};

} // namespace platform
