# Embedded module resources: see tav_resources() below.
function(tav_resources target dir)
  message(FATAL_ERROR "tav_resources: not available yet")
endfunction()
