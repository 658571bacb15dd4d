# lidora_set_warnings(target): the project's warning level, errors in CI.
function(lidora_set_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(LIDORA_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
