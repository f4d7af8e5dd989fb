; The core of an All LED frequency counter on a PIC16F628A, built around the include files that
; cadrimo-calc writes: T1..T3 (t1234led.inc) and the Z nops (z4led.inc) make the gate last
;     60*(7*(3*T1 + 36) + 6 + 3*T2) + 12 + 3*T3 + Z
; instruction cycles, TMR0 counts the input during the gate, and the IF of iftable.inc is taken
; from the count.
;
; The input reaches RA4/T0CKI through an AND gate whose other input is RB0: the firmware opens
; the gate by setting RB0 and closes it by clearing it. TMR0 counts every rising edge (no
; prescaler); an overflow of TMR0 is counted in count_h:count_m, so the count has 24 bits:
; count_h:count_m:count_l. The display is left out: a counter shows freq_h:freq_m:freq_l at
; `measured` and measures again.
;
; gpasm's default radix is hex: every decimal number here is written with a leading point, as
; the include files write theirs.

        list    p=16f628a
#include <p16f628a.inc>
        errorlevel -302                 ; banksel takes care of the register banks
        ; XT for a crystal up to 4 MHz, HS above:
        ; the Makefile gives OSC (gpasm -D OSC=...) from XTAL;
        ; assembled without it, the source takes the one for the XTAL of inputs.mk.
#ifndef OSC
#define OSC _XT_OSC
#endif
        __config OSC & _WDT_OFF & _PWRTE_ON & _MCLRE_ON & _BOREN_OFF & _LVP_OFF & _CP_OFF
#include "t1234led.inc"

GATE    equ     0                       ; RB0 opens the AND gate in front of T0CKI

        cblock  0x20
        outer, middle, inner            ; gate loop counters
        count_h, count_m, count_l       ; what TMR0 counted during the gate
        if_h, if_m, if_l                ; the IF, from iftable.inc
        freq_h, freq_m, freq_l          ; count - IF
        endc

        org     0
        goto    start

; W = 0, 1 or 2: the IF's high, middle or low byte. The table stays in the first 256 words, where
; PCLATH = 0 is right for the jump.
if_byte:
        addwf   PCL, f
#include "iftable.inc"

start:
        banksel TRISB
        movlw   b'11111110'             ; RB0 drives the gate; RA4/T0CKI is an input
        movwf   TRISB
        movlw   b'10101000'             ; TMR0 counts rising edges on T0CKI, prescaler to the WDT
        movwf   OPTION_REG
        banksel PORTB
        movlw   b'00000111'             ; comparators off: PORTA is digital
        movwf   CMCON
        bcf     PORTB, GATE             ; the gate stays closed until it is opened

        movlw   0
        call    if_byte
        movwf   if_h
        movlw   1
        call    if_byte
        movwf   if_m
        movlw   2
        call    if_byte
        movwf   if_l

measure:
        call    gate

        ; freq = count - IF, in 24 bits (a count below the IF wraps round). Where a byte's
        ; subtraction borrows, the next byte subtracts one more; when that one more makes the
        ; IF byte wrap to 0, that byte's subtraction is skipped and the borrow goes on.
        movf    count_l, w
        movwf   freq_l
        movf    count_m, w
        movwf   freq_m
        movf    count_h, w
        movwf   freq_h
        movf    if_l, w
        subwf   freq_l, f
        movf    if_m, w
        btfss   STATUS, C
        incfsz  if_m, w
        subwf   freq_m, f
        movf    if_h, w
        btfss   STATUS, C
        incfsz  if_h, w
        subwf   freq_h, f
measured:
        ; A display routine would show freq_h:freq_m:freq_l here.
        goto    measure

; One gate: opens it, keeps it open for exactly the formula's cycles and closes it, then leaves
; the count in count_h:count_m:count_l. On the right the cycles of one pass; a loop's last pass
; is a cycle shorter (its decfsz skips the goto), and each total counts that.
gate:
        clrf    count_h
        clrf    count_m
        clrf    TMR0
        bcf     INTCON, T0IF
        movlw   .60
        movwf   outer
gate_open:
        bsf     PORTB, GATE             ; 1    60 outer passes from here
gate_outer:                             ;      an outer pass: 7 middle passes + 6 + 3*T2
        movlw   .7                      ; 1
        movwf   middle                  ; 1
gate_middle:                            ;      a middle pass: 3*T1 + 36
        call    count_overflow          ; 10
        movlw   T1                      ; 1
        movwf   inner                   ; 1
gate_t1:
        decfsz  inner, f                ; 3*T1 - 1
        goto    gate_t1
        call    count_overflow          ; 10
        goto    $+1                     ; 2    padding: 12 cycles
        goto    $+1                     ; 2
        goto    $+1                     ; 2
        goto    $+1                     ; 2
        goto    $+1                     ; 2
        goto    $+1                     ; 2
        decfsz  middle, f               ; 1    (2 after the 7th pass)
        goto    gate_middle             ; 2    (not after the 7th)
        movlw   T2                      ; 1
        movwf   inner                   ; 1
gate_t2:
        decfsz  inner, f                ; 3*T2 - 1
        goto    gate_t2
        nop                             ; 1    padding
        decfsz  outer, f                ; 1    (2 after the 60th pass)
        goto    gate_outer              ; 2    (not after the 60th)
                                        ;      the tail: 12 + 3*T3 + Z, with gate_open's 1
        call    count_overflow          ; 10
        movlw   T3                      ; 1
        movwf   inner                   ; 1
gate_t3:
        decfsz  inner, f                ; 3*T3 - 1
        goto    gate_t3
#include "z4led.inc"
        nop                             ; 1    padding
gate_close:
        bcf     PORTB, GATE
        ; TMR0 takes an edge on T0CKI up to two cycles late (its synchroniser), so the last
        ; edges of the gate may reach it only now; wait for them before the last look.
        nop
        nop
        call    count_overflow
        movf    TMR0, w
        movwf   count_l
        return

; Counts an overflow of TMR0 into count_h:count_m. It takes 10 cycles with the call on every
; path, so the gate loop keeps its length whether TMR0 overflowed or not. T0IF is cleared only
; after it was seen set, so an overflow that comes just after the test is counted at the next
; look instead of being lost. Two overflows between two looks count as one: the looks (the
; btfss) are at most 3*T1 + 11, 3*T2 + 31 or 3*T3 + Z + 15 cycles apart, 796 at the most, and
; 256 input periods must last longer than that.
count_overflow:                         ; none | one | one, count_m wraps
        btfss   INTCON, T0IF            ;    1 |   2 |   2
        goto    no_overflow             ;    2 |     |
        bcf     INTCON, T0IF            ;      |   1 |   1
        incfsz  count_m, f              ;      |   1 |   2
        goto    overflow_done           ;      |   2 |
        incf    count_h, f              ;      |     |   1
        return                          ;      |     |   2
no_overflow:
        goto    $+1                     ;    2 |     |
        nop                             ;    1 |     |
overflow_done:
        return                          ;    2 |   2 |      = 8, and 2 for the call

        end
