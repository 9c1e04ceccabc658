#pragma once

#include "http/api_server.h"

namespace vesk::backend {

// Plan purchase. The hosted card-payment service cannot be reached from here, so the backend
// serves a stand-in checkout page: it shows the plan with a pay and a cancel button; paying
// activates the plan and sends the browser to the success address, cancelling to the cancel
// address. Also the two plain return pages.
class CheckoutRoutes {
public:
    static void install(ApiServer& server);

private:
    static void createCheckout(RequestContext& context);
    static void showCheckout(RequestContext& context);
    static void pay(RequestContext& context);
    static void cancel(RequestContext& context);
    static void paymentSucceeded(RequestContext& context);
    static void paymentCanceled(RequestContext& context);
};

}  // namespace vesk::backend
