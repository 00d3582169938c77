start : .db "Title",0
row_1:
	.byte 1 , 2,	255 ; cells
defb 'a',';',"x;y",0
x: y :db 7
.End
nop
