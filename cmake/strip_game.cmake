# Run by cpack on its staging tree before the .deb is made: strips the game as
# Debian's own tooling does (no symbols, no .comment or .note section).
file(GLOB_RECURSE games "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/games/quillomere")
foreach(game ${games})
  execute_process(COMMAND strip --remove-section=.comment --remove-section=.note
    --strip-unneeded ${game} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot strip ${game}")
  endif()
endforeach()
if(NOT games)
  message(FATAL_ERROR "no game under ${CPACK_TEMPORARY_INSTALL_DIRECTORY} to strip")
endif()
