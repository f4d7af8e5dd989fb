; The second band's gate of a VHF_UHF firmware, from AT1..AT3 of t123uled.inc:
;     120*(7*(3*AT1 + 36) + 6 + 3*AT2) + 12 + 3*AT3 + Z
; cycles from the instruction at gate_open up to the one at gate_close. No include file holds
; this band's Z (it is shown and printed only), so this gate has no Z nops and lasts Z less.
; Nothing is counted: it times what AT1..AT3 mean.

        list    p=16f628a
#include <p16f628a.inc>
#include "t123uled.inc"

        cblock  0x20
        outer, middle, inner, pad
        endc

        org     0
        banksel TRISB
        bcf     TRISB, 0
        banksel PORTB
        movlw   .120
        movwf   outer
gate_open:
        bsf     PORTB, 0                ; 1
gate_outer:
        movlw   .7                      ; 1
        movwf   middle                  ; 1
gate_middle:                            ;      a middle pass: 3*AT1 + 36
        movlw   AT1                     ; 1
        movwf   inner                   ; 1
gate_t1:
        decfsz  inner, f                ; 3*AT1 - 1
        goto    gate_t1
        movlw   .10                     ; 31   padding: 32 cycles
        movwf   pad
        decfsz  pad, f
        goto    $-1
        nop                             ; 1
        decfsz  middle, f               ; 1    (2 after the 7th pass)
        goto    gate_middle             ; 2    (not after the 7th)
        movlw   AT2                     ; 1    an outer pass: 7 middle passes + 6 + 3*AT2
        movwf   inner                   ; 1
gate_t2:
        decfsz  inner, f                ; 3*AT2 - 1
        goto    gate_t2
        nop                             ; 1    padding
        decfsz  outer, f                ; 1    (2 after the 120th pass)
        goto    gate_outer              ; 2    (not after the 120th)
        movlw   AT3                     ; 1    the tail: 12 + 3*AT3
        movwf   inner                   ; 1
gate_t3:
        decfsz  inner, f                ; 3*AT3 - 1
        goto    gate_t3
        movlw   .3                      ; 10   padding: 11 cycles
        movwf   pad
        decfsz  pad, f
        goto    $-1
        nop                             ; 1
gate_close:
        bcf     PORTB, 0
        goto    $

        end
