# Deployment values: constants of the build. The defaults point at the local cloud on
# 127.0.0.1 so that a fresh checkout runs end to end; a deployment overrides them at
# configure time (-DORB_BROKER_HOST=...).
set(ORB_BROKER_HOST "127.0.0.1" CACHE STRING "Primary cloud broker host")
set(ORB_BROKER_HOST_ALT "127.0.0.1" CACHE STRING "Alternate cloud broker host (settings screen)")
set(ORB_BROKER_PORT "1883" CACHE STRING "Broker port")
set(ORB_LOCAL_PORT "1883" CACHE STRING "Broker port of the local profile (a broker on the shop's network)")
set(ORB_CLOUD_USER "orbiot-cloud-user-000000000001" CACHE STRING "Cloud profile user (30 chars)")
set(ORB_CLOUD_PASSWORD "orbiot-cloud-pass-000000000001" CACHE STRING "Cloud profile password (30 chars)")
set(ORB_LOCAL_USER "orbiot-locl" CACHE STRING "Local profile user (11 chars)")
set(ORB_LOCAL_PASSWORD "orbloc-pw" CACHE STRING "Local profile password (9 chars)")
set(ORB_ALT_USER "orba" CACHE STRING "Alternate cloud profile user (4 chars)")
set(ORB_ALT_PASSWORD "orbiot-alternate-cloud-pass-000000000001" CACHE STRING "Alternate cloud profile password (40 chars)")
# No device id here: each installation draws its own at the first start and keeps it in its
# settings file, so that no two desktops share one device stream.
# TLS to the broker, per profile (cloud, alternate cloud, local); off by default, so that a
# deployment without it keeps plain MQTT on ORB_BROKER_PORT. With TLS the profile connects to
# its TLS port, checks the broker's certificate against the CA file (empty: the system's
# CAs) and, with VERIFY_HOST, that the certificate names the host.
foreach(_p CLOUD ALT LOCAL)
  option(ORB_${_p}_TLS "TLS to the broker for the ${_p} profile" OFF)
  set(ORB_${_p}_TLS_PORT "8883" CACHE STRING "Broker TLS port of the ${_p} profile")
  set(ORB_${_p}_TLS_CA "" CACHE STRING "CA certificate file of the ${_p} profile (empty: the system's CAs)")
  option(ORB_${_p}_TLS_VERIFY_HOST "The broker's certificate must name its host (${_p} profile)" ON)
  foreach(_f TLS TLS_VERIFY_HOST)
    if(ORB_${_p}_${_f})
      set(ORB_${_p}_${_f}_CXX true)
    else()
      set(ORB_${_p}_${_f}_CXX false)
    endif()
  endforeach()
  if(NOT ORB_${_p}_TLS_PORT MATCHES "^[0-9]+$")
    message(FATAL_ERROR "ORB_${_p}_TLS_PORT must be a port number, is '${ORB_${_p}_TLS_PORT}'")
  endif()
endforeach()
set(ORB_S3_BUCKET "orbiot-fotos" CACHE STRING "Photo bucket")
set(ORB_S3_ENDPOINT "http://127.0.0.1:4569" CACHE STRING "Object storage endpoint, [scheme://]host[:port] (https when no scheme)")
set(ORB_S3_PUBLIC_ENDPOINT "s3.amazonaws.com" CACHE STRING "The storage service's public host: buckets addressed as <bucket>.<host> there, in the path elsewhere")
set(ORB_S3_REGION "us-east-1" CACHE STRING "Object storage region")
set(ORB_S3_ACCESS_KEY "S3RVER" CACHE STRING "Object storage access key")
set(ORB_S3_SECRET_KEY "S3RVER" CACHE STRING "Object storage secret key")
set(ORB_CONTACT_EMAIL "contato@example.com" CACHE STRING "Contact e-mail")
set(ORB_CONTACT_SITE "https://example.com" CACHE STRING "Contact site")
# The maker's pages on the about screen, stored with their scheme.
set(ORB_CONTACT_FACEBOOK "https://www.facebook.com/example" CACHE STRING "Facebook page")
set(ORB_CONTACT_YOUTUBE "https://www.youtube.com/@example" CACHE STRING "YouTube channel")
set(ORB_CONTACT_TWITTER "https://twitter.com/example" CACHE STRING "Twitter page")
set(ORB_CONTACT_LINKEDIN "https://www.linkedin.com/company/example" CACHE STRING "LinkedIn company page")
set(ORB_CONTACT_INSTAGRAM "https://www.instagram.com/example" CACHE STRING "Instagram page")
set(ORB_CONTACT_PHONE "+55 11 0000-0000" CACHE STRING "Contact phone (shown; its digits open the chat)")
# Push-token exchange (Instance ID batch import). Nothing calls it on the desktop; the
# default endpoint is a loopback address and the key is a placeholder, never a real key.
set(ORB_FCM_ENDPOINT "https://127.0.0.1:8443" CACHE STRING "Instance ID service: scheme, host and port")
set(ORB_FCM_AUTH_KEY "orbiot-push:placeholder-not-a-real-server-key" CACHE STRING "Push server key")
set(ORB_FCM_APP_ID "com.example.orbiot.desktop" CACHE STRING "Application id, reverse-domain form")

foreach(_v ORB_CLOUD_USER:30 ORB_CLOUD_PASSWORD:30 ORB_LOCAL_USER:11 ORB_LOCAL_PASSWORD:9
           ORB_ALT_USER:4 ORB_ALT_PASSWORD:40)
  string(REPLACE ":" ";" _p "${_v}")
  list(GET _p 0 _name)
  list(GET _p 1 _len)
  string(LENGTH "${${_name}}" _actual)
  if(NOT _actual EQUAL _len)
    message(FATAL_ERROR "${_name} must be ${_len} characters long, is ${_actual}")
  endif()
endforeach()

configure_file(${CMAKE_CURRENT_LIST_DIR}/ORBDeploy.h.in ${CMAKE_BINARY_DIR}/generated/ORBDeploy.h @ONLY)
