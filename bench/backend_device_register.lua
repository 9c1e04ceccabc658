-- wrk script: POST /api/device/register with a device id never seen before on every request, as
-- a fresh install does on first start. The run's tag (wrk ... -- TAG) keeps the ids of one run
-- apart from those of another, so a measured run never meets the devices of its warm-up.
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/json"

local threads = 0
function setup(thread)
  threads = threads + 1
  thread:set("thread_number", threads)
end

local tag = "run"
function init(args)
  tag = args[1] or tag
end

local sent = 0
function request()
  sent = sent + 1
  local body = string.format('{"device_uid":"bench-%s-%d-%d","platform":"linux"}', tag,
    thread_number, sent)
  return wrk.format(nil, nil, nil, body)
end
