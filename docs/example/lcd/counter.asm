; The core of an All LCD (or LCD:N) frequency counter on a PIC16F628A, built around the include
; files that cadrimo-calc writes: T1..T4 (t1234lcd.inc) and the Z nops (z4lcd.inc) make the
; gate last
;     T3*(T2*(9*T1 + 4) + 4) + 5 + 9*T4 + Z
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
        ; HS for a crystal above 4 MHz, XT up to 4 MHz:
        ; the Makefile gives OSC (gpasm -D OSC=...) from XTAL;
        ; assembled without it, the source takes the one for the XTAL of inputs.mk.
#ifndef OSC
#define OSC _HS_OSC
#endif
        __config OSC & _WDT_OFF & _PWRTE_ON & _MCLRE_ON & _BOREN_OFF & _LVP_OFF & _CP_OFF
#include "t1234lcd.inc"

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
;
; Each 9-cycle pass of the T1 and T4 loops looks at TMR0's overflow flag and counts an overflow
; into count_h:count_m in 6 cycles on every path, so the loop keeps its length whether TMR0
; overflowed or not. T0IF is cleared only after it was seen set, so an overflow that comes just
; after the test is counted in the next pass instead of being lost. The path without an overflow
; makes up its 3 missing cycles out of line (t1_none, t4_none, after the gate), so that the
; other two can fall through.
gate:
        clrf    count_h
        clrf    count_m
        clrf    TMR0
        bcf     INTCON, T0IF
        movlw   T3
        movwf   outer
gate_open:
        bsf     PORTB, GATE             ; 1    T3 outer passes from here
gate_outer:                             ;      an outer pass: T2*(9*T1 + 4) + 4
        movlw   T2                      ; 1
        movwf   middle                  ; 1
gate_middle:                            ;      a middle pass: 9*T1 + 4
        movlw   T1                      ; 1
        movwf   inner                   ; 1
gate_t1:                                ;      an inner pass: 9
                                        ;      no overflow | one | one, count_m wraps
        btfss   INTCON, T0IF            ;      1           | 2   | 2
        goto    t1_none                 ;      2 + 3       |     |
        bcf     INTCON, T0IF            ;                  | 1   | 1
        incfsz  count_m, f              ;                  | 1   | 2
        goto    t1_counted              ;                  | 2   |
        incf    count_h, f              ;                  |     | 1
t1_counted:                             ;      6           | 6   | 6
        decfsz  inner, f                ; 1    (2 after the T1th pass)
        goto    gate_t1                 ; 2    (not after the T1th)
        decfsz  middle, f               ; 1    (2 after the T2th pass)
        goto    gate_middle             ; 2    (not after the T2th)
        decfsz  outer, f                ; 1    (2 after the T3th pass)
        goto    gate_outer              ; 2    (not after the T3th)
                                        ;      the tail: 5 + 9*T4 + Z, with gate_open's 1
        goto    $+1                     ; 2    padding: 4 cycles
        goto    $+1                     ; 2
        movlw   T4                      ; 1
        movwf   inner                   ; 1
gate_t4:                                ;      a pass: 9, as in gate_t1
        btfss   INTCON, T0IF
        goto    t4_none
        bcf     INTCON, T0IF
        incfsz  count_m, f
        goto    t4_counted
        incf    count_h, f
t4_counted:
        decfsz  inner, f                ; 1    (2 after the T4th pass)
        goto    gate_t4                 ; 2    (not after the T4th)
#include "z4lcd.inc"
gate_close:
        bcf     PORTB, GATE
        ; TMR0 takes an edge on T0CKI up to two cycles late (its synchroniser), so the last
        ; edges of the gate may reach it only now; wait for them before the last look.
        nop
        nop
        btfss   INTCON, T0IF
        goto    gate_counted
        bcf     INTCON, T0IF
        incf    count_m, f
        btfsc   STATUS, Z
        incf    count_h, f
gate_counted:
        movf    TMR0, w
        movwf   count_l
        return

; The 3 more cycles the checks in gate_t1 and gate_t4 take where TMR0 did not overflow.
t1_none:
        nop                             ; 1
        goto    t1_counted              ; 2
t4_none:
        nop
        goto    t4_counted

        end
