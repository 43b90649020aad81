object Form: TForm
  object Lbl: TLabel
    Width = 30
    Caption = 'ab cd extraordinarily'
    WordWrap = True
  end
end
