-- wrk script: POST /api/device/register with a device id never seen before on every request, as
-- a fresh install does on first start; every request is one write transaction.
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/json"

local threads = 0
function setup(thread)
  threads = threads + 1
  thread:set("thread_number", threads)
end

local sent = 0
function request()
  sent = sent + 1
  local body = string.format('{"device_uid":"bench-%d-%d","platform":"linux"}', thread_number, sent)
  return wrk.format(nil, nil, nil, body)
end
