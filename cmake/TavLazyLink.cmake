# Libraries a target links through stubs instead of the loader: each is opened on the first call of one of its
# functions (platform/win/lazylibrary.h), so a process that never draws or transforms does not map it and
# everything it needs. Only functions are stubbed; a library whose data a target uses cannot be linked so.
#
#   tav_lazy_link(target PACKAGE TAV_CAIRO PUBLIC)   # the libraries of a pkg_check_modules() prefix
#   tav_lazy_link(target PACKAGE TAV_XSLT ONLY xslt exslt)   # only these of them; the rest are linked
#
# The package's headers become the target's, and with PUBLIC those of what links it (its own headers include
# them). A target that calls the library itself links the package as usual.

# The name the loader finds a library by ("libcairo.so.2"), for a path the linker takes ("/usr/lib/libcairo.so").
function(tav_lazy_soname out library)
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${library} OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
  if(failed OR NOT dynamic MATCHES "SONAME +([^\n ]+)")
    message(FATAL_ERROR "${library}: no shared-object name")
  endif()
  set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

function(_tav_lazy_stubs library out)
  tav_lazy_soname(soname ${library})
  execute_process(COMMAND ${CMAKE_NM} -D --defined-only -P ${library} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${library}: its symbols cannot be listed")
  endif()
  string(REPLACE "\n" ";" lines "${symbols}")
  set(names)
  foreach(line IN LISTS lines)
    # "name type value size"; T is a function, i an indirect function. A name@VERSION that is not the default
    # version is an old one, which the headers no longer declare. A weak function (W) is an inline or template
    # function of C++ that every user compiles a copy of: a stub would take the place of that copy.
    if(line MATCHES "^([A-Za-z_][A-Za-z0-9_]*)(@@[^ ]+)? [Ti] ")
      list(APPEND names ${CMAKE_MATCH_1})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES names)
  list(FILTER names EXCLUDE REGEX "^(_init|_fini)$")
  list(LENGTH names count)
  if(count EQUAL 0)
    message(FATAL_ERROR "${library}: no functions")
  endif()

  set(text "/* Stubs of ${soname}, written by cmake/TavLazyLink.cmake. */\n")
  string(APPEND text "    .section .rodata.str1.1,\"aMS\",@progbits,1\n.Lfile:\n    .asciz \"${soname}\"\n")
  set(index 0)
  set(pointers "")
  set(slots "")
  set(stubs "")
  foreach(name IN LISTS names)
    string(APPEND text ".Lname${index}:\n    .asciz \"${name}\"\n")
    string(APPEND pointers "    .quad .Lname${index}\n")
    string(APPEND slots "    .quad .Lresolve${index}\n")
    # A stub jumps to its slot; the first time the slot sends the call to the resolver with its number in r11,
    # which no call passes arguments in.
    string(APPEND stubs "    .globl ${name}\n    .hidden ${name}\n    .type ${name}, @function\n${name}:\n"
                        "    jmp *.Lslots+${index}*8(%rip)\n    .size ${name}, .-${name}\n"
                        ".Lresolve${index}:\n    movl $${index}, %r11d\n    jmp .Lresolve\n")
    math(EXPR index "${index} + 1")
  endforeach()
  string(APPEND text "    .section .data.rel.ro,\"aw\"\n    .p2align 3\n.Lnames:\n${pointers}")
  string(APPEND text "    .data\n    .p2align 3\n.Lslots:\n${slots}")
  string(APPEND text ".Llibrary:\n    .quad .Lfile, .Lnames, .Lslots, 0\n")
  string(APPEND text "    .text\n${stubs}")
  # Keeps every register a call may pass arguments in (and rax, the vector count of a variadic call), with
  # the stack aligned to 16 bytes for the resolver, then jumps on to the function.
  string(APPEND text [=[
.Lresolve:
    pushq %rdi
    pushq %rsi
    pushq %rdx
    pushq %rcx
    pushq %r8
    pushq %r9
    pushq %rax
    pushq %r11
    subq $136, %rsp
    movdqu %xmm0, 0(%rsp)
    movdqu %xmm1, 16(%rsp)
    movdqu %xmm2, 32(%rsp)
    movdqu %xmm3, 48(%rsp)
    movdqu %xmm4, 64(%rsp)
    movdqu %xmm5, 80(%rsp)
    movdqu %xmm6, 96(%rsp)
    movdqu %xmm7, 112(%rsp)
    leaq .Llibrary(%rip), %rdi
    movl %r11d, %esi
    call tav_lazy_resolve@PLT
    movq %rax, %r11
    movdqu 0(%rsp), %xmm0
    movdqu 16(%rsp), %xmm1
    movdqu 32(%rsp), %xmm2
    movdqu 48(%rsp), %xmm3
    movdqu 64(%rsp), %xmm4
    movdqu 80(%rsp), %xmm5
    movdqu 96(%rsp), %xmm6
    movdqu 112(%rsp), %xmm7
    addq $144, %rsp
    popq %rax
    popq %r9
    popq %r8
    popq %rcx
    popq %rdx
    popq %rsi
    popq %rdi
    jmp *%r11
    .section .note.GNU-stack,"",@progbits
]=])
  # Written only when it changed, so that a new configure rebuilds nothing.
  file(WRITE ${out}.new "${text}")
  file(COPY_FILE ${out}.new ${out} ONLY_IF_DIFFERENT)
endfunction()

function(tav_lazy_link target)
  cmake_parse_arguments(LAZY "PUBLIC" "PACKAGE" "ONLY" ${ARGN})
  set(scope PRIVATE)
  if(LAZY_PUBLIC)
    set(scope PUBLIC)
  endif()
  target_include_directories(${target} SYSTEM ${scope} ${${LAZY_PACKAGE}_INCLUDE_DIRS})
  target_compile_options(${target} ${scope} ${${LAZY_PACKAGE}_CFLAGS_OTHER})
  if(NOT CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
    # The stubs are x86-64 code: elsewhere the libraries are linked as usual.
    target_link_libraries(${target} ${scope} ${${LAZY_PACKAGE}_LINK_LIBRARIES})
    return()
  endif()
  foreach(library IN LISTS ${LAZY_PACKAGE}_LINK_LIBRARIES)
    get_filename_component(name ${library} NAME_WE)
    string(REGEX REPLACE "^lib" "" short ${name})
    if(LAZY_ONLY AND NOT short IN_LIST LAZY_ONLY)
      target_link_libraries(${target} ${scope} ${library})
      continue()
    endif()
    set(stubs ${CMAKE_CURRENT_BINARY_DIR}/lazy/${name}.S)
    _tav_lazy_stubs(${library} ${stubs})
    target_sources(${target} PRIVATE ${stubs})
  endforeach()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${${LAZY_PACKAGE}_LINK_LIBRARIES})
endfunction()
