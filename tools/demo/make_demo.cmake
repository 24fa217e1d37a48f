# Records the demonstration game: the program runs headless in a folder of its own that borrows the game
# folder's assets (never its record files), plays demo_script.txt with a fixed seed and writes the replay.
#   cmake -DPROGRAM=... -DGAME_DIR=... -DWORK=... -DSCRIPT=... -DFRAMES=... -DOUT=... -P make_demo.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/data ${WORK}/xdg)
file(GLOB entries RELATIVE ${GAME_DIR}/data ${GAME_DIR}/data/*)
foreach(e ${entries})
  if(NOT e MATCHES "^(settings|records|boss)\\.dat$|^demo\\.nvr|^replays$")
    file(CREATE_LINK ${GAME_DIR}/data/${e} ${WORK}/data/${e} SYMBOLIC)
  endif()
endforeach()
file(CREATE_LINK ${GAME_DIR}/sound ${WORK}/sound SYMBOLIC)
# The replay's date is the build's fixed date when it has one, else the start of 1970: every build of the
# same sources makes the same bytes.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(date $ENV{SOURCE_DATE_EPOCH})
else()
  set(date 0)
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${WORK}/xdg SDL_AUDIODRIVER=dummy SOURCE_DATE_EPOCH=${date}
    ${PROGRAM} --headless --game-dir ${WORK} --seed 7 --frames ${FRAMES} --script ${SCRIPT} --record ${OUT}.new
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT EXISTS ${OUT}.new)
  message(FATAL_ERROR "the demonstration game could not be recorded (${rc})")
endif()
file(RENAME ${OUT}.new ${OUT})
file(REMOVE_RECURSE ${WORK})
