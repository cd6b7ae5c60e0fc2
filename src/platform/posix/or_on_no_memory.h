// Out of memory, a host operation fails as the DOS call would, instead of throwing.
#pragma once
#include <new>

template <class Result, class Body>
Result or_on_no_memory(Result failed, Body body) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return failed;
    }
}
