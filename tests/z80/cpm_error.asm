; A CP/M program that reports a failed check, for the runner's own test.
        org 0x100
        ld de,message
        ld c,9
        call 5
        jp 0
message: db "check ERROR", 13, 10, "$"
