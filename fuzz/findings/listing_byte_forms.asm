db -1
defb -1
.defb -1
.byte -1
x: .db -1
.db -1
defm "a",-1
