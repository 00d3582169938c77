.db "ab",34,"cd",0
.DB 255 ; the largest
;line 0
.END
