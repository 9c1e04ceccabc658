#pragma once

namespace vesk::platform {

// COM for the calling thread as a single-threaded apartment, for as long as this object lives.
// A thread already in another apartment keeps it; the object then leaves it alone.
class ComApartment {
public:
    ComApartment();
    ~ComApartment();
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

    bool IsEntered() const { return entered_; }

private:
    bool entered_ = false;
};

}  // namespace vesk::platform
