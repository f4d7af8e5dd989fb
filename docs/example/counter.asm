; The gate of an LED frequency counter, in outline: it shows how the include files that
; cadrimo-calc writes go into a firmware build, and uses every symbol they define.
; T1, T2 and T3 (t1234led.inc) count the gate loop's passes, the Z nops (z4led.inc) make up
; the cycles the loop cannot, and iftable.inc holds the IF to subtract from the count.

        list    p=16f84a
#include <p16f84a.inc>
        __config _XT_OSC & _WDT_OFF & _PWRTE_ON & _CP_OFF
#include "t1234led.inc"

        cblock  0x0c
        outer, middle, inner   ; loop counters
        ifh, ifm, ifl          ; the IF, high byte first
        endc

        org     0
        goto    start

; W = 0, 1 or 2: the IF's high, middle or low byte.
if_byte:
        addwf   PCL, f
#include "iftable.inc"

start:
        movlw   0
        call    if_byte
        movwf   ifh
        movlw   1
        call    if_byte
        movwf   ifm
        movlw   2
        call    if_byte
        movwf   ifl
measure:
        call    gate
        goto    measure

; Keeps the counter's gate open for the gate time.
gate:
        movlw   .60
        movwf   outer
gate_outer:
        movlw   .7
        movwf   middle
gate_middle:
        movlw   T1
        movwf   inner
gate_t1:
        decfsz  inner, f
        goto    gate_t1
        decfsz  middle, f
        goto    gate_middle
        movlw   T2
        movwf   inner
gate_t2:
        decfsz  inner, f
        goto    gate_t2
        decfsz  outer, f
        goto    gate_outer
        movlw   T3
        movwf   inner
gate_t3:
        decfsz  inner, f
        goto    gate_t3
#include "z4led.inc"
        return

        end
