object Form: TForm
  object Lab: TRotLab
    PosY = 5
    Width = 1000
  end
end
