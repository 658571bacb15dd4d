# Compile check of the Windows build (scripts/windows --compile-check): when the Windows builds of
# QCoro or ZXing are missing (their source could not be fetched), Debian's headers of the
# same versions stand in for them, so that the program's own sources are still compiled for
# Windows. Only the static libraries (lidora_core, lidora_host) are built this way: nothing is linked.
#
# scripts/windows shows the cross compiler these headers through <prefix>/debian-headers, one folder
# per library, and nothing else of /usr/include.
set(LIDORA_DEBIAN_HEADERS "" CACHE PATH "Folder with Debian's qcoro6/ and ZXing/ headers")

if(NOT TARGET QCoro6::Core)
  foreach(part Coro Core Network)
    add_library(QCoro6::${part} INTERFACE IMPORTED)
    set_target_properties(QCoro6::${part} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES
      "${LIDORA_DEBIAN_HEADERS};${LIDORA_DEBIAN_HEADERS}/qcoro6;${LIDORA_DEBIAN_HEADERS}/qcoro6/qcoro;${LIDORA_DEBIAN_HEADERS}/qcoro6/QCoro")
  endforeach()
  set_property(TARGET QCoro6::Core PROPERTY INTERFACE_LINK_LIBRARIES QCoro6::Coro Qt6::Core)
  set_property(TARGET QCoro6::Network PROPERTY INTERFACE_LINK_LIBRARIES QCoro6::Coro QCoro6::Core Qt6::Core Qt6::Network)
endif()

if(NOT TARGET ZXing::ZXing)
  add_library(ZXing::ZXing INTERFACE IMPORTED)
  set_target_properties(ZXing::ZXing PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${LIDORA_DEBIAN_HEADERS}")
endif()
