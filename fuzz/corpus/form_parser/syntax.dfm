object A: TForm
  Caption = 'a' + 'b' + #$41#65
  Tag = $FF
  Font.Style = []
  Items.Strings = ()
  object B: TLabel
    Caption = 'it''s'
  end
end
