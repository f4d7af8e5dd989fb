# The installer's welcome and finish pages' side picture, 164 x 314 as NSIS's Modern UI takes it:
# the icon on a light grey-blue, as a 24-bit BMP. netpbm writes no time into it, so two builds
# give the same bytes.
#   cmake -DRSVG_CONVERT=... -DSVG=ui/icons/cadrimo.svg -DWORK=DIR -DOUTPUT=FILE.bmp -P this
foreach(tool pngtopnm ppmmake pnmcomp ppmtobmp)
    find_program(${tool}_program ${tool} REQUIRED)
endforeach()

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "${ARGN}: ${failed}")
    endif()
endfunction()

set(icon ${WORK}/side-icon.png)
run(${RSVG_CONVERT} --width=128 --height=128 --output=${icon} ${SVG})
run(${pngtopnm_program} ${icon} OUTPUT_FILE ${WORK}/side-icon.ppm)
run(${pngtopnm_program} -alpha ${icon} OUTPUT_FILE ${WORK}/side-alpha.pgm)
run(${ppmmake_program} "#d5dde4" 164 314 OUTPUT_FILE ${WORK}/side-back.ppm)
run(${pnmcomp_program} -align=center -yoff=48 -alpha=${WORK}/side-alpha.pgm ${WORK}/side-icon.ppm
    ${WORK}/side-back.ppm OUTPUT_FILE ${WORK}/side.ppm)
run(${ppmtobmp_program} -quiet -bpp=24 ${WORK}/side.ppm OUTPUT_FILE ${OUTPUT})
