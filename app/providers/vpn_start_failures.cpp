/*
 * Turns a caught exception into a failure kind plus optional raw text by rethrowing it and letting
 * the matching catch clause decide. Detail stays empty where the kind alone says enough.
 */
#include "app/providers/vpn_start_failures.h"

#include "app/services/platform_channel.h"

namespace vesk {

ExplainedFailure explainFailure(const std::exception_ptr& error, VpnFailure otherwise) {
    const QString text = failureText(error);
    try {
        // The pointer must hold an exception; rethrowing a null one is undefined.
        std::rethrow_exception(error);
    } catch (const HelperUnreachable&) {
        return {VpnFailure::HelperUnreachable, {}};
    } catch (const EngineNotConfirmed&) {
        return {VpnFailure::EngineNotConfirmed, {}};
    } catch (const MissingClientIdentifier&) {
        return {VpnFailure::NoClientIdentifier, {}};
    } catch (const HelperRefused&) {
        return {VpnFailure::HelperRefused, text};
    } catch (const PlatformException& channelError) {
        // On Linux the service starts the core, so a start can find it unreachable.
        if (channelError.code() == QLatin1String("START_FAILED") &&
            helperServiceUnreachable(channelError.message()))
            return {VpnFailure::HelperUnreachable, {}};
        if (channelError.code() == QLatin1String("START_FAILED"))
            return {VpnFailure::EngineStartFailed, channelError.message()};
    } catch (...) {
    }
    // Whatever matched no case keeps its text under the caller's kind: "No server is selected"
    // during a reconnect becomes Unexpected.
    return {otherwise, text};
}

}  // namespace vesk
