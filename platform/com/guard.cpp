/*
 * Turns the exception being handled into a logged failure and an HRESULT. The overload taking only
 * a source location supplies the platform's logger and passes on to the other.
 */
#include <exception>
#include <new>

#include "platform/com/guard.h"
#include "platform/com/method_guard.h"

namespace com::detail {

HRESULT log_Caught(const tavlog::LoggerPtr& logger, const CLogContext& context) noexcept {
    try {
        // Rethrows the exception in flight so its type can be matched; with none in flight, this
        // would terminate the process.
        throw;
    } catch (HRESULT hr) {
        return tavlog::log_Failure(logger, context, hr);
    } catch (const std::bad_alloc&) {
        // Must precede the std::exception handler, which would also match bad_alloc and answer
        // E_FAIL.
        return tavlog::log_Failure(logger, context, E_OUTOFMEMORY);
    } catch (const std::exception& e) {
        return tavlog::log_Failure(logger, context, E_FAIL, e.what());
    } catch (...) {
        return tavlog::log_Failure(logger, context, E_UNEXPECTED, "unknown exception");
    }
}

HRESULT log_Caught(const tavlog::SourceLocation& where) noexcept {
    static const tavlog::LoggerPtr logger = tavlog::get_Logger("com.morav.platform.com");
    return log_Caught(logger, CLogContext(where));
}

}  // namespace com::detail
